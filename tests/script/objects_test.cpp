// Objects: the property bag, reference counting, text sections and arrays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/status_log.h"
#include "script/objects/arrays.h"
#include "script/objects/file_object.h"
#include "script/objects/object_sections.h"
#include "script/objects/structure.h"
#include "script/runtime/symbol_table.h"

namespace vantora {
namespace {

// Checks the object property bag and the classes built on it, with each test making its own
// objects behind Ref handles. Properties are kept as text, so numbers, comma-separated items and
// lines are written through one kind of call and mostly checked by reading the text back. The
// section tests pass one cursor first to ReadSectionHeader and then to ReadDefinition, which
// carries on where the header ended. The two tests that provoke errors reset the shared status log
// before and after, so that their messages neither meet old ones nor reach later tests.
TEST(ObjectTest, PropertiesKeepTextsAndWholeNumbersWhereTheyShould) {
  Ref<Object> object(new Object);
  object->WriteNumberProperty("a", 1.0f / 3.0f);
  object->SetNumberProperty("b", -2.9f);
  // SetNumberProperty keeps the whole part in 32 bits, so -2.9 becomes -2 and 1e10 wraps:
  // 10000000000 - 2 * 4294967296 = 1410065408, written with seven digits as 1.410065e9.
  // WriteNumberProperty above keeps the fraction.
  object->SetNumberProperty("c", 1e10f);
  EXPECT_EQ(*object->FindProperty("a"), "0.3333333");
  EXPECT_EQ(*object->FindProperty("b"), "-2");
  EXPECT_EQ(*object->FindProperty("c"), "1.410065e9");
  // A missing property reads as -1 as a number, but as an empty text through GetTextItem.
  EXPECT_EQ(object->GetNumberItem("missing", 0), -1.0f);
  object->WriteStringProperty("list", "x,y");
  // The new value is a view into the very text being replaced, so the write must not drop the old
  // text before it has taken the new one.
  object->WriteStringProperty("list", object->FindProperty("list")->View().substr(2));  // its own text
  EXPECT_EQ(*object->FindProperty("list"), "y");
  String type;
  object->GetStringProperty("type", type);
  EXPECT_EQ(type, "Object");
}

TEST(ObjectTest, ObjectsDieAtTheirLastReleaseAndLongChainsDoNotRecurse) {
  Ref<Structure> head(new Structure);
  // A plain pointer is enough here, because the link stored in the previous structure keeps the
  // next one alive after the loop's own Ref has gone.
  Structure* last = head.Get();
  for (int i = 0; i < 200000; ++i) {
    Ref<Structure> next(new Structure);
    last->SetObjectProperty("next", next.Get());
    last = next.Get();
  }
  head.Reset();  // would overflow the stack if each release deleted the next one inside it
  Ref<Object> permanent(new Object);
  permanent->MakePermanent();
  // A permanent object is not counted: AddRef still answers 1, and the Reset below does not delete
  // it, which is why the test deletes it by hand.
  EXPECT_EQ(permanent->AddRef(), 1);
  Object* raw = permanent.Get();
  permanent.Reset();
  delete raw;
}

TEST(ObjectTest, AnObjectStillHeldWhenTheProgramEndsIsReleasedCleanly) {
  // A presentation window left open at exit is released by its holder's destructor, which runs after the
  // first release of the run had set up the deletion queue. The child process starts afresh, so that the
  // holder comes before the queue there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static const Ref<Object> held(new Object);
        { const Ref<Object> passing(new Object); }
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(ObjectTest, SectionsWriteEveryLineBreakSoTheyReadBack) {
  Ref<Object> object(new Object);
  object->SetName("My\nObject");
  object->WriteStringProperty("text", "a\r\nb\rc\nd");
  const String section = object->SectionText("T");
  // CRLF, a lone CR and a lone LF are each written as the same two characters, a backslash and an
  // n, so an entry stays on one line.
  EXPECT_EQ(section, "[T]\r\nname = My\\nObject\r\ntype = Object\r\ntext = a\\nb\\nc\\nd\r\n\r\n");
  Ref<Object> copy(new Object);
  const char* cursor = section.c_str();
  String title;
  ASSERT_TRUE(ReadSectionHeader(cursor, title));
  EXPECT_EQ(title, "T");
  copy->ReadDefinition(cursor);
  // Reading turns each mark into CRLF. The round trip keeps the number of breaks but not their
  // kind: the lone CR and LF come back as CRLF, in the name as well.
  EXPECT_EQ(*copy->FindProperty("text"), "a\r\nb\r\nc\r\nd");
  EXPECT_EQ(copy->GetName(), "My\r\nObject");
}

TEST(ObjectTest, SectionsReadMalformedLinesAsStoredProjectsExpect) {
  struct Case {
    const char* text;  // the section's body
    const char* key;
    const char* value;
  };
  // A run of blanks and "=" is one separator, while blanks after the value stay: "width  ==  5  "
  // gives "5  ". A line that starts with a blank has an empty key, and a line without a separator
  // joins the key of the next one. Two backslashes before an n are kept and make no line break.
  const Case cases[] = {
      {"width=5\r\n", "width", "5"},
      {"width  ==  5  \n", "width", "5  "},
      {"\r\n\r\nkey value\n", "key", "value"},
      {"  x = 1\r\n", "", "x = 1"},
      {"abc\r\nkey = v\r\n", "abc\r\nkey", "v"},
      {"v = a\\nb\r\n", "v", "a\r\nb"},
      {"v = a\\\\nb\r\n", "v", "a\\\\nb"},
      {"v = a[b]\r\n", "v", "a[b]"},
      {"v = 1\r\nv = 2\r\n", "v", "2"},
  };
  for (const Case& c : cases) {
    Ref<Object> object(new Object);
    const std::string text = std::string("[T]") + c.text;
    const char* cursor = text.c_str();
    String title;
    ASSERT_TRUE(ReadSectionHeader(cursor, title));
    object->ReadDefinition(cursor);
    // Exactly one entry also shows that a repeated key replaces the earlier value instead of
    // adding a second one.
    ASSERT_EQ(object->Properties().size(), 1u) << c.text;
    EXPECT_EQ(object->Properties()[0].first, c.key) << c.text;
    EXPECT_EQ(object->Properties()[0].second, c.value) << c.text;
  }
  // A "[" that starts an entry ends the section; the reader leaves the cursor on it.
  Ref<Object> object(new Object);
  const char* cursor = "a = 1\r\n[not a header\r\nb = 2\r\n";
  object->ReadDefinition(cursor);
  EXPECT_EQ(*cursor, '[');
  EXPECT_FALSE(object->HasProperty("b"));
  String title;
  EXPECT_FALSE(ReadSectionHeader(cursor, title));  // an unterminated header ends the reading
}

TEST(ObjectTest, ItemsLinesRectanglesAndChildrenOfTheBag) {
  Ref<Object> object(new Object);
  object->AppendNumberItem("n", 1.5f);
  object->AppendNumberItem("n", 2.0f);
  // Inserting past the end pads with empty items: two items and position 4 give "1.5,2,,,x".
  object->InsertTextItem("n", 4, "x");
  EXPECT_EQ(*object->FindProperty("n"), "1.5,2,,,x");
  EXPECT_EQ(object->GetNumberItem("n", 1), 2.0f);
  // Position 2 is one of the padded items, so the list becomes "1.5,2,y,,x" before item 0 is
  // removed and the rest move down.
  object->SetTextItem("n", 2, "y");
  EXPECT_TRUE(object->RemovePropertyItem("n", 0));
  EXPECT_EQ(*object->FindProperty("n"), "2,y,,x");
  EXPECT_EQ(object->GetTextItem("missing", 0), "");
  object->WriteStringProperty("lines", "a\\n\\nb\r\nc");
  // Written marks and real line breaks both split the text, here into "a", an empty line, "b" and
  // "c". An empty line is an empty String, whereas a position past the last line gives nullopt.
  EXPECT_EQ(object->GetPropertyLine("lines", 1), String());
  EXPECT_EQ(object->GetPropertyLine("lines", 2), String("b"));
  EXPECT_EQ(object->GetPropertyLine("lines", 3), String("c"));
  EXPECT_EQ(object->GetPropertyLine("lines", 4), std::nullopt);
  object->WriteStringProperty("one", "a");
  EXPECT_EQ(object->GetPropertyLine("one", 1), std::nullopt);

  EXPECT_FALSE(object->ContainsPoint(0, 0));  // no rectangle without "xpos" and "xlen"
  object->SetRectFromSize(10, 20, 30, 40);
  // The right and bottom edges are outside for points: x runs from 10 to 39 and y from 20 to 59.
  // IntersectsRect below counts the edges at 40 and 60 as touching.
  EXPECT_TRUE(object->ContainsPoint(10, 59));
  EXPECT_FALSE(object->ContainsPoint(40, 20));
  EXPECT_TRUE(object->IntersectsRect({40, 60, 50, 70}));  // sharing a corner touches
  EXPECT_FALSE(object->IntersectsRect({41, 20, 50, 70}));

  Ref<Object> intro(new Object);
  intro->SetName("Intro");
  Ref<Object> other(new Object);
  object->AddChild(intro.Get());
  object->AddChild(other.Get());
  object->AddChild(intro.Get());
  EXPECT_EQ(object->FindChild("intro"), intro.Get());
  EXPECT_EQ(object->FindLastChildIndex("INTRO"), 2);
  // One reference is the test's own and two belong to the child entries, as the same object may be
  // added twice. Removing by name drops both entries and their references.
  EXPECT_EQ(intro->ReferenceCount(), 3);
  object->RemoveChildrenNamed("intro");
  EXPECT_EQ(object->GetChildCount(), 1);
  EXPECT_EQ(intro->ReferenceCount(), 1);
  // Property names are case-sensitive, unlike the child names above.
  EXPECT_FALSE(object->HasProperty("Xpos"));
}

TEST(ObjectTest, FileNamesStopAtABlankAfterTheExtension) {
  Ref<FileObject> file(new FileObject);
  file->SetName("pic.bmp");
  EXPECT_EQ(file->GetFileName(), "pic.bmp");
  // Once set, the "filename" property takes precedence over the object's name.
  file->WriteStringProperty("filename", "a.bmp 2");
  EXPECT_EQ(file->GetFileName(), "a.bmp");
}

TEST(ObjectTest, ATypeNameAloneDoesNotMakeAnObjectOfThatClass) {
  GetStatusLog().Reset();
  SymbolTable table(nullptr, nullptr);
  table.AddPredefinedSymbols();
  const std::int32_t slot = table.AddSymbol("fake");
  Ref<Object> fake(new Object);
  fake->AddTypeName("Byte Array");
  table.AssignObject(slot, fake.Get());
  EXPECT_NE(table.GetObject(slot, "Byte Array"), nullptr);
  // GetObject goes by the type name and accepts the fake. GetObjectOf also requires the real
  // class, so it gives null and reports the single error counted below.
  EXPECT_EQ(table.GetObjectOf<ByteArray>(slot, "Byte Array"), nullptr);
  EXPECT_EQ(GetStatusLog().ErrorCount(), 1);
  GetStatusLog().Reset();
}

TEST(ArrayTest, ElementsStayInsideTheirBlock) {
  GetStatusLog().Reset();
  Ref<ByteArray> bytes(new ByteArray);
  const std::int32_t sizes[] = {3, 4};
  ASSERT_TRUE(bytes->SetDimensions(sizes));
  const std::int32_t last[] = {2, 3}, outside[] = {3, 0};
  // Rows follow one another: 2 * 4 + 3 = 11, the last of 12 bytes. The position {3, 0} would be
  // offset 12, the first one past the block.
  EXPECT_EQ(bytes->ElementOffset(last, true), 11);
  EXPECT_TRUE(bytes->SetNumberElement(last, 300.0f));
  float value = 0;
  EXPECT_TRUE(bytes->GetNumberElement(last, value));
  // A byte keeps the low eight bits: 300 - 256 = 44.
  EXPECT_EQ(value, 44.0f);
  EXPECT_FALSE(bytes->GetNumberElement(outside, value));
  EXPECT_EQ(bytes->GetByteAt(100, 100), 0);
  Ref<FloatArray> huge(new FloatArray);
  const std::int32_t big[] = {65536, 65536};
  EXPECT_FALSE(huge->SetDimensions(big));  // beyond 32 bits: an allocation that cannot be met
  // After the refused size, reading an element still gives 0.
  EXPECT_EQ(huge->GetValueAt(5, 5), 0.0f);
  GetStatusLog().Reset();
}

}  // namespace
}  // namespace vantora
