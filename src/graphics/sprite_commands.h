// The script commands of sprites: making one, giving it a bitmap, a place and a depth, walking the sprites that
// collide with one, and redrawing them. Each works on the sprite manager of the current graphics window.
#pragma once

namespace vantora {

class Script;

// "@sprite_handle = new sprite"
void CmdNewSprite(Script& script);
// "sprite !sprite_handle bitmap !bitmap_handle at #xpos,#ypos (depth #zpos=0)"
void CmdSpriteBitmap(Script& script);
// "@other_sprite = sprite !sprite_handle collision #mode loop @counter": the body runs once for each sprite that
// collides with the given one, later-listed first, with the counter counting from 0.
void CmdSpriteCollisionLoop(Script& script);
// "update sprites"
void CmdUpdateSprites(Script& script);

}  // namespace vantora
