// Object arrays, object lists and float lists: list files, the walk over nested lists, and the list loop's
// references and 3D transform marks.
#include "script/objects/object_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_access.h"
#include "core/status_log.h"
#include "platform/host_files.h"
#include "script/objects/arrays.h"
#include "script/objects/structure.h"
#include "script/runtime/script.h"
#include "script/statements/statements.h"
#include "script_fixture.h"
#include "support/project_directory.h"
#include "support/temp_dir.h"

namespace vantora::testing {
namespace {

Ref<Structure> Named(std::string_view name) {
  Ref<Structure> structure(new Structure);
  structure->SetName(name);
  return structure;
}

std::string Walk(ObjectArray& list, std::int32_t mode, std::string_view filter = {}) {
  list.StartLoop(mode, filter);
  std::string names;
  while (Ref<Object> object = list.NextInLoop()) names += object->GetName().Std() + " ";
  return names;
}

TEST(ObjectListTest, SavedStructuresKeepTheirFieldsAndLoadBack) {
  ScriptTest quiet;
  const TempDir folder;
  const ScopedFileDirectories directories;
  SetProjectDirectoryFromFile(host::ToDosPath((folder.Path() / "test.sxt").string()));
  Ref<ObjectList> list(new ObjectList);
  Ref<Structure> first = Named("data\\first");
  first->SetNumberProperty("count", 3.75f);
  first->SetStringProperty("title", "two\r\nlines\nand\rmore");
  first->SetObjectProperty("link", first.Get());  // object fields are not written
  list->Append(first.Get());
  Ref<ByteArray> bytes(new ByteArray);
  bytes->SetName("z");
  list->Append(bytes.Get());
  Ref<Structure> second = Named("second");
  second->SetNumberProperty("count", -2.5f);
  list->Append(second.Get());
  ASSERT_TRUE(list->SaveToFile("saved.txt"));
  first->SetObjectProperty("link", nullptr);
  EXPECT_EQ(folder.Read("saved.txt"),
            "[Structure]\r\nname = first\r\ncount = 3\r\n$title = two\\nlines\\nand\\nmore\r\n\r\n"
            "[Byte Array]\r\nname = z\r\ntype = Object\r\ntype = Array\r\ntype = Byte Array\r\n\r\n"
            "[Structure]\r\nname = second\r\ncount = -2\r\n\r\n");

  Ref<ObjectList> loaded(new ObjectList);
  ASSERT_TRUE(loaded->LoadFromFile("saved.txt"));
  ASSERT_EQ(loaded->Count(), 2);
  EXPECT_EQ(loaded->GetName(), "saved.txt");
  auto* back = dynamic_cast<Structure*>(loaded->At(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetName(), "first");
  ASSERT_EQ(back->Fields().size(), 2u);
  EXPECT_EQ(back->Fields()[0].number, 3.0f);
  EXPECT_EQ(back->Fields()[1].text, "two\r\nlines\r\nand\r\nmore");
  EXPECT_EQ(dynamic_cast<Structure*>(loaded->At(1))->Fields()[0].number, -2.0f);
  EXPECT_FALSE(loaded->LoadFromFile("missing.txt"));
}

TEST(ObjectListTest, WalksDescendIntoNestedListsEitherWay) {
  Ref<ObjectList> top(new ObjectList);
  Ref<ObjectList> nested(new ObjectList);
  nested->SetName("L");
  nested->Append(Named("c").Get());
  nested->Append(Named("d").Get());
  top->Append(Named("a").Get());
  top->Append(nested.Get());
  top->Append(Named("b").Get());
  // Only the real class is descended into: a structure that took the type name is a plain element.
  Ref<Structure> fake = Named("fake");
  fake->AddTypeName("Object List");
  top->Append(fake.Get());
  EXPECT_EQ(Walk(*top, 0), "a L b fake ");
  EXPECT_EQ(Walk(*top, ObjectArray::kDescend), "a L c d b fake ");
  EXPECT_EQ(Walk(*top, ObjectArray::kDescend | ObjectArray::kDownward), "fake b L d c a ");
  nested->AddTypeName("Polygon");
  std::vector<Object*> polygons;
  top->CollectByType("Structure", polygons);
  EXPECT_EQ(polygons.size(), 5u);  // a, c, d, b and the fake; not the list itself
}

TEST(ObjectListTest, AWalkLetsGoOfANestedListItHasLeft) {
  Ref<ObjectList> top(new ObjectList);
  Ref<ObjectList> nested(new ObjectList);
  nested->SetName("L");
  nested->Append(Named("c").Get());
  top->Append(nested.Get());
  top->Append(Named("b").Get());
  top->StartLoop(ObjectArray::kDescend, {});
  std::string names;
  while (Ref<Object> object = top->NextInLoop()) {
    names += object->GetName().Std() + " ";
    if (object->GetName() == "b") {
      EXPECT_EQ(nested->ReferenceCount(), 2);  // this test and the top list, no longer the walk
      // Added after its walk ended, so not walked.
      nested->Append(Named("late").Get());
    }
  }
  EXPECT_EQ(names, "L c b ");
}

TEST(ObjectListTest, ListsThatHoldThemselvesAreNotEnteredAgain) {
  Ref<ObjectList> a(new ObjectList);
  Ref<ObjectList> b(new ObjectList);
  a->SetName("A");
  b->SetName("B");
  a->Append(b.Get());
  b->Append(a.Get());
  b->Append(b.Get());
  EXPECT_EQ(Walk(*a, ObjectArray::kDescend), "B A B ");
  EXPECT_EQ(a->FindByName("nothing"), nullptr);
  a->Append(Named("end").Get());
  EXPECT_EQ(a->FindByName("END")->GetName(), "end");
  b->RemoveAll();  // breaks the cycle
}

TEST(ObjectListTest, DeepTreesNeitherOverflowTheStackNorLeak) {
  constexpr int kDepth = 100000;
  Ref<ObjectList> top(new ObjectList);
  ObjectList* at = top.Get();
  for (int i = 0; i < kDepth; ++i) {
    Ref<ObjectList> inner(new ObjectList);
    at->Append(inner.Get());
    at = inner.Get();
  }
  at->Append(Named("leaf").Get());
  EXPECT_NE(top->FindByName("leaf"), nullptr);
  top->StartLoop(ObjectArray::kDescend, "Structure");
  std::int32_t passes = 0;
  while (top->NextInLoop()) ++passes;
  EXPECT_EQ(passes, 2);  // the first list, which the caller filters, and the leaf
  std::vector<Object*> found;
  top->CollectByType("Structure", found);
  EXPECT_EQ(found.size(), 1u);
  top.Reset();
}

TEST(ObjectListTest, ArraysNestAndCheckTheirPositions) {
  ScriptTest quiet;
  Ref<ObjectArray> array(new ObjectArray);
  const std::int32_t sizes[] = {2, 3};
  array->BuildNested(sizes, 0);
  float value = 0.0f;
  ASSERT_TRUE(array->GetNumberProperty("max", value));
  EXPECT_EQ(value, 2.0f);
  ASSERT_TRUE(array->CallValue(1, value));
  EXPECT_EQ(value, 3.0f);
  Object* element = nullptr;
  const std::int32_t deep[] = {1, 2};
  ASSERT_TRUE(array->GetObjectElement(deep, element));
  EXPECT_TRUE(element->IsType("Structure"));
  const std::int32_t outside[] = {2};
  EXPECT_FALSE(array->GetObjectElement(outside, element));
  const std::int32_t tooDeep[] = {0, 0, 0};
  EXPECT_FALSE(array->GetObjectElement(tooDeep, element));
  EXPECT_EQ(quiet.Shown(),
            "Error: Array position greater than array size: 2\r\n|"
            "Error: Multidimensional object array index is not an object array\r\n|");
}

// ---- The statements ----

// A world that exists while a test's window is open: its marks, and the pops that found none to take.
class CountingWorld : public WorldTransforms {
 public:
  bool Push() override {
    ++calls;
    if (!open) return false;
    ++pushes;
    ++depth;
    return true;
  }
  void Pop() override {
    ++calls;
    if (!open) return;
    if (depth == 0) {
      ++stray;
    } else {
      --depth;
    }
  }
  bool open = true;
  int calls = 0;
  int pushes = 0;
  int depth = 0;
  int stray = 0;
};

CountingWorld* testWorld = nullptr;

// "open world" and "close world": a top-level window with its world comes and goes in the middle of a run.
void CmdOpenWorld(Script&) {
  if (testWorld->open) return;
  AddWorldHolder();
  testWorld->open = true;
}
void CmdCloseWorld(Script&) {
  if (!testWorld->open) return;
  testWorld->open = false;
  RemoveWorldHolder();
}

std::shared_ptr<const LanguageTables> ListStatements() {
  static const std::shared_ptr<const LanguageTables> tables = [] {
    auto t = std::make_shared<LanguageTables>();
    auto cmd = [&](const char* text, Handler handler) {
      t->RegisterCommand(text, nullptr, EvaluateArgumentsStep, handler, nullptr);
    };
    t->RegisterCommand("", nullptr, nullptr, nullptr, nullptr);
    cmd("@<,@> = #<,#>", CmdAssignNumbers);
    cmd("@ = @!", CmdAssignObject);
    cmd("@object_handle = new struct", CmdNewStructure);
    cmd("$@. = &", CmdSetPropertyString);
    cmd("free @object_handle<,@object_handle>", CmdFree);
    cmd("@list_handle = new list", CmdNewList);
    cmd("@list_handle = new float list", CmdNewFloatList);
    cmd("!list_handle push #", CmdListPushNumber);
    cmd("!list_handle push @!", CmdListPushObject);
    cmd("!list_handle remove @!", CmdListRemoveObject);
    cmd("@ = !list_handle find &object_name", CmdListFindName);
    cmd("@ = !list_handle loop @counter_variable {type &object_type}{mode #mode}", CmdListLoop);
    cmd("if #condition {then ^}", CmdIf);
    cmd("for @<,@> = #start<,#start>/ to #finish<,#finish>/ {step #step<,#step>/}", CmdFor);
    cmd("break", CmdBreak);
    t->RegisterCommand("@procedure: {@<,@>}", CmdProcedure, nullptr, CmdProcedureEntry, nullptr);
    cmd("{@<,@>=} call /@procedure {:*}", CmdCall);
    cmd("return {*}", CmdReturn);
    cmd("while #condition", CmdWhile);
    cmd("open world", CmdOpenWorld);
    cmd("close world", CmdCloseWorld);
    return t;
  }();
  return tables;
}

class ListStatementTest : public ::testing::Test {
 protected:
  ListStatementTest() {
    SetPlayerMode(true);
    GetStatusLog().Reset();
    GetStatusLog().SetHost(&host_);
  }
  ~ListStatementTest() override {
    script_.Reset();
    SetWorldTransforms(nullptr);
    GetStatusLog().SetHost(nullptr);
    GetStatusLog().Reset();
  }
  bool Run(std::string_view source) {
    script_ = Ref<Script>(new Script(ListStatements()));
    if (!script_->CompileText("test.sxt", source)) return false;
    script_->Run();
    return GetStatusLog().ErrorCount() == 0;
  }
  float Number(std::string_view name) {
    const std::int32_t slot = script_->Table().Names()->Find(name);
    return slot < 0 ? -12345.0f : script_->Table().GetNumberOrZero(slot);
  }

  RecordingHost host_;
  Ref<Script> script_;
};

TEST_F(ListStatementTest, EveryTransformMarkIsPoppedOnceHoweverTheLoopIsLeft) {
  const std::string lists = "l = new list\ns = new struct\nl push @s\nl push @s\nl push @s\ne = new list\n";
  CountingWorld world;
  SetWorldTransforms(&world);
  AddWorldHolder();
  ASSERT_TRUE(Run(lists));
  const int baseline = world.pushes;  // the run itself
  struct Case {
    const char* body;
    int passes;  // marks beyond the run's own: one per pass of a loop, one per call
  };
  const Case cases[] = {
      {"it = l loop k\n\tn = k\n", 3},
      {"it = l loop k\n\tif k == 1 then break\n", 2},
      {"it = e loop k\n\tn = k\n", 0},  // a skipped loop marks nothing
      {"it = l loop k\n", 3},           // nor does a loop without a body mark more than its passes
      {"r = call p\nreturn\np:\n\tit = l loop k\n\t\tfor i = 1 to 2\n\t\t\tif k == 1 then return 5\n", 1 + 2 + 3},
  };
  for (const Case& c : cases) {
    world.pushes = 0;
    ASSERT_TRUE(Run(lists + c.body)) << c.body << host_.shown;
    EXPECT_EQ(world.depth, 0) << c.body;
    EXPECT_EQ(world.pushes - baseline, c.passes) << c.body;
  }
  EXPECT_EQ(Number("r"), 5.0f);
  RemoveWorldHolder();
}

TEST_F(ListStatementTest, MarksCostNothingWithoutAWorldAndStayBalancedWhenOneAppears) {
  CountingWorld world;
  world.open = false;
  testWorld = &world;
  SetWorldTransforms(&world);
  const std::string lists = "l = new list\ns = new struct\nl push @s\nl push @s\nl push @s\n";
  ASSERT_TRUE(Run(lists + "it = l loop k\n\tfor i = 1 to 3\n\t\tr = call p: i\nreturn\np: n\n\treturn n\n"));
  EXPECT_EQ(world.calls, 0);  // nothing could hold a world: the renderer is never asked
  EXPECT_EQ(Number("r"), 3.0f);
  struct Case {
    const char* body;
    int pushes;  // marks made once the world is there
  };
  // The world appears inside scopes whose marks were skipped; the skipped ones must pop nothing, even when a
  // scope is left from inside loops that did mark.
  const Case cases[] = {
      {"for i = 1 to 3\n\tif i == 2 then open world\n", 1},  // the third pass
      {"it = l loop k\n\tif k == 0 then open world\n", 2},
      {"n = 0\nwhile n < 3\n\tn = n + 1\n\topen world\n", 2},
      {"r = call p\nreturn\np:\n\topen world\n\tfor i = 1 to 2\n\t\tit = l loop k\n\t\t\treturn 5\n", 1 + 1},
      {"for j = 1 to 2\n\tcall p\nreturn\np:\n\tif j == 1 then open world\n\tfor i = 1 to 3\n"
       "\t\tif i == 2 then break\n",
       // the first call's loop and its second pass, the outer loop's second pass, the second call and its
       // loop's two passes
       2 + 1 + 3},
  };
  for (const bool registerCode : {false, true}) {
    EnableRegisterCode(registerCode);
    for (const Case& c : cases) {
      world = CountingWorld();
      world.open = false;
      ASSERT_TRUE(Run(lists + c.body)) << c.body << host_.shown;
      EXPECT_EQ(world.stray, 0) << c.body;
      EXPECT_EQ(world.depth, 0) << c.body;
      EXPECT_EQ(world.pushes, c.pushes) << c.body;
      if (world.open) RemoveWorldHolder();
    }
  }
  EnableRegisterCode(true);
  // A world that goes while its marks are pushed: their pops find none and do nothing.
  world = CountingWorld();
  AddWorldHolder();
  ASSERT_TRUE(Run(lists + "for i = 1 to 3\n\tif i == 2 then close world\n"));
  EXPECT_EQ(world.stray, 0);
  EXPECT_EQ(world.pushes, 3);  // the run, the loop and its second pass
  testWorld = nullptr;
}

TEST_F(ListStatementTest, TheLoopHoldsItsListAndTheNestedListItWalks) {
  ASSERT_TRUE(
      Run("top = new list\ninner = new list\na = new struct\ntop push @inner\ninner push @a\ninner push @a\n"
          "inner push @a\nn = 0\nit = top loop k mode 1\n\tif k == 0 then free inner\n\tif k == 0 then top remove @it\n"
          "\tif k == 0 then free top\n\tn = n + 1\n"));
  EXPECT_EQ(Number("n"), 4.0f);  // the removed nested list and its three structures
}

TEST_F(ListStatementTest, AnEndedLoopLetsGoOfItsList) {
  // Loop state is reused from loop to loop; the list a loop walked must not stay held by it.
  const char* bodies[] = {
      "it = l loop k\n\tn = k\n",
      "it = l loop k\n\tif k == 0 then break\n",
      "for i = 1 to 2\n\tit = l loop k\n\t\tfor j = 1 to 2\n\t\t\tn = j\n",
      "r = call p\nreturn\np:\n\tit = l loop k\n\t\treturn 1\n",
  };
  for (const char* body : bodies) {
    ASSERT_TRUE(Run(std::string("l = new list\ns = new struct\nl push @s\nl push @s\n") + body)) << body;
    Object* list = script_->Table().GetObject(script_->Table().Names()->Find("l"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ReferenceCount(), 1) << body;  // the variable alone
  }
}

TEST_F(ListStatementTest, FindOnAFloatListTakesANumberExpressionOnce) {
  ASSERT_TRUE(
      Run("f = new float list\nf push 16777217\nf push 3\nf push 16777216\nn = 1\nif 1 then p = f find n++ + 1\n"
          "q = f find 16777216\nl = new list\ns = new struct\n$s.name = \"3\"\nl push @s\nit = l find 3\n"))
      << host_.shown;
  EXPECT_EQ(Number("p"), 1.0f);  // "++" gives the new value: 2 + 1
  EXPECT_EQ(Number("n"), 2.0f);
  // Exactly the number, which its text of 7 digits would not give; the search starts where the last hit was.
  EXPECT_EQ(Number("q"), 2.0f);
  Object* found = script_->Table().GetObject(script_->Table().Names()->Find("it"));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetName(), "3");  // on an object list a number names the object
}

}  // namespace
}  // namespace vantora::testing
