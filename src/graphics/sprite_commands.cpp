#include "graphics/sprite_commands.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/number.h"
#include "core/status_log.h"
#include "graphics/command_arguments.h"
#include "graphics/sprite.h"
#include "script/runtime/script.h"
#include "script/runtime/symbol_table.h"

namespace vantora {

namespace {

// The collision loop keeps everything it walks with in its block frame, so that a loop inside its body walks
// on its own: the variables, the mode and the cursor, and a reference to the subject.
enum LoopSlot : std::size_t { kOtherVariable, kCounterVariable, kMode, kCursor };

void AssignCollision(Script& script, Script::BlockFrame& loop, Sprite& other) {
  script.Table().AssignObject(loop.variables[kOtherVariable], &other);
  script.Table().AssignNumber(loop.variables[kCounterVariable], static_cast<float>(loop.passes++));
}

// The next sprite colliding with the loop's subject; null when there is none, or no window any more.
Sprite* NextCollision(Script::BlockFrame& loop) {
  SpriteManager* manager = CurrentSpriteManager();
  if (!manager) return nullptr;
  std::ptrdiff_t cursor = loop.variables[kCursor];
  Sprite* found = manager->FindCollision(static_cast<const Sprite&>(*loop.object), loop.variables[kMode], cursor);
  loop.variables[kCursor] = static_cast<std::int32_t>(cursor);
  return found;
}

// One further pass of the innermost collision loop; false when the walk is over and the loop has ended.
bool CollisionLoopStep(Script& script) {
  Script::BlockFrame& loop = script.InnermostBlockFrame();
  Sprite* next = NextCollision(loop);
  if (!next) {
    script.EndLoopWalk();
    return false;
  }
  script.LoopToBlockStart();
  AssignCollision(script, loop, *next);
  return true;
}

void CollisionLoopEnd(Script& script) { CollisionLoopStep(script); }

}  // namespace

void CmdNewSprite(Script& script) {
  const Ref<Sprite> sprite(new Sprite);
  script.Table().AssignObject(script.Frame().variables[0], sprite.Get());
}

void CmdSpriteBitmap(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  auto* sprite = ObjectArgument<Sprite>(frame, 0, "Sprite");
  if (!sprite) return;
  auto* bitmap = ObjectArgument<Bitmap>(frame, 1, "Bitmap");
  if (!bitmap) return;
  auto number = [&](std::size_t i) { return i < frame.numbers.size() ? TruncateToInt32(frame.numbers[i]) : 0; };
  sprite->SetBitmap(bitmap);
  sprite->Place(number(0), number(1), number(2));
}

void CmdSpriteCollisionLoop(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  auto* subject = ObjectArgument<Sprite>(frame, 0, "Sprite");
  if (!subject) return;
  const Ref<Object> keep(subject);
  const std::int32_t other = frame.variables[0], counter = frame.variables[1];
  const std::int32_t mode = frame.numbers.empty() ? 0 : TruncateToInt32(frame.numbers[0]);
  const std::int32_t line = script.CurrentLine();
  const std::int32_t end = script.Current().blockEndLine;
  SpriteManager* manager = CurrentSpriteManager();
  std::ptrdiff_t cursor = manager ? static_cast<std::ptrdiff_t>(manager->Count()) - 1 : -1;
  Sprite* first = manager ? manager->FindCollision(*subject, mode, cursor) : nullptr;
  if (!first) {
    script.SetCurrentLine(end);  // no collision: the body never runs
    return;
  }
  Script::BlockFrame& loop = script.PushLoopBlock(CollisionLoopEnd);
  loop.variables = {other, counter, mode, static_cast<std::int32_t>(cursor)};
  loop.object = keep;
  loop.passes = 0;
  AssignCollision(script, loop, *first);
  if (end == line) {
    // A loop without a body still walks every collision.
    while (!ScriptsMustStop() && CollisionLoopStep(script) && CountStep()) {
    }
  }
}

void CmdUpdateSprites(Script& /*script*/) {
  if (SpriteManager* manager = CurrentSpriteManager()) manager->Update();
}

}  // namespace vantora
