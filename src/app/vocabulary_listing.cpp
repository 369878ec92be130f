// The reference listing: what each registration would show a script author, in the table's order, with the
// section headings and the empty lines between groups. Names after the sigils exist only for it. Also the words
// that name a statement in messages, read off the same templates.
#include <string>
#include <string_view>
#include <vector>

#include "app/vocabulary.h"

namespace vantora {

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

std::string Heading(std::string_view title) {
  std::string line = "########";
  line += title == "Sounds" ? "  " : " ";
  line.append(title);
  line += title == "Text and Data Files" ? "  " : " ";
  line.append(25, '#');
  return line;
}

std::string FunctionLine(const VocabularyEntry& entry) {
  const std::string name = entry.text;
  const std::string word = std::string("\"") + (entry.word ? entry.word : "string") + "\"";
  switch (entry.type) {
    case token::kObjectFunction:
      return " numeric expression: " + name + " <object_handle>";
    case token::kNumberFunction:
      return " numeric expression: " + name + " <value>";
    case token::kTwoNumberFunction:
      return " numeric expression: " + name + " <xpos>,<ypos>";
    case token::kTextFunction:
      return " numeric expression: " + name + " " + word;
    case token::kTwoTextFunction:
      return " numeric expression: " + name + " \"string\"; \"string\"";
    case token::kNumberValue:
      return " numeric expression: " + name;
    case token::kTextOfText:
      return " string expression: " + name + " " + word;
    case token::kTextValue:
      return " string expression: " + name;
    case token::kTextEdit:
      return " string expression: \"string\" " + name + " <count>";
    case token::kTextOfNumber:
      return " string expression: " + name + " <value>";
    default:
      return " " + name;
  }
}

}  // namespace

std::string TemplateListingText(std::string_view text) {
  std::string out = " ";
  std::size_t i = 0;
  auto name = [&] {
    const std::size_t start = i;
    while (i < text.size() && IsWordChar(text[i])) ++i;
    return std::string(text.substr(start, i - start));
  };
  while (i < text.size()) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (IsDigit(c)) {
      const std::size_t start = i;
      while (i < text.size() && (IsDigit(text[i]) || text[i] == '.')) ++i;
      out.append(text.substr(start, i - start));
    } else if (c == '#') {
      ++i;
      if (i < text.size() && IsLetter(text[i])) {
        ((out += '<') += name()) += '>';
        if (i < text.size() && text[i] == '=') {
          ++i;
          if (i < text.size() && text[i] == '-') ++i;
          while (i < text.size() && (IsDigit(text[i]) || text[i] == '.')) ++i;
        }
      } else {
        out += "<value>";
      }
    } else if (IsLetter(c) && IsWordChar(next)) {
      out += name();
    } else if (c == '@' && (next == '@' || next == '!')) {
      out += '@';
      ++i;
    } else if (c == '@' || c == '!' || c == '~') {
      const bool afterDollar = i > 0 && text[i - 1] == '$';
      ++i;
      if (i < text.size() && IsLetter(text[i])) {
        ((out += '<') += name()) += '>';
      } else {
        out += c == '!'      ? "<object_expression>"
               : c == '~'    ? "<axis>"
               : afterDollar ? "<string variable>"
                             : "<variable>";
      }
    } else if (c == '(' || c == '{') {
      out += '{';
      ++i;
    } else if (c == ')' || c == '}') {
      out += '}';
      ++i;
    } else if (c == '<' || c == '/') {
      ++i;  // marks the listing leaves out
    } else if (c == '>') {
      out += i > 0 && text[i - 1] == ']' ? "[..." : i > 1 && text[i - 2] == ';' ? ";..." : ",...";
      ++i;
    } else if (c == '[' && next == ']') {
      out += "[index]";
      i += 2;
    } else if (c == '&') {
      ++i;
      ((out += '"') += (i < text.size() && IsLetter(text[i]) ? name() : std::string("string expression"))) += '"';
    } else if (c == '*') {
      out += next == '*' ? "<TYPE @object; TYPE string; or TYPE number;> ..." : "<@object; string; or number;> ...";
      i += next == '*' ? 2 : 1;
    } else if (c == '.') {
      out += next == '.' ? ".{\"soft property\"}" : ".<property>";
      i += next == '.' ? 2 : 1;
    } else if (c == '^') {
      out += "...";
      ++i;
    } else {
      out += c;  // other punctuation, '-' and blanks as written
      ++i;
    }
  }
  return out;
}

std::vector<std::string> WriteReferenceListing() {
  std::vector<std::string> lines;
  for (const VocabularyEntry& entry : Vocabulary()) {
    switch (entry.kind) {
      case VocabularyEntry::Kind::kSection: {
        const std::string_view title = entry.text;
        if (!lines.empty()) {
          lines.emplace_back();
          if (title == "Internet" || title == "Operating System" || title == "Dialogs") lines.emplace_back();
        }
        lines.push_back(Heading(title));
        if (title != "General Syntax") lines.emplace_back();
        break;
      }
      case VocabularyEntry::Kind::kGroup:
        lines.emplace_back();
        break;
      case VocabularyEntry::Kind::kCommand:
        lines.push_back(TemplateListingText(entry.text));
        break;
      case VocabularyEntry::Kind::kConstant:
        lines.push_back(std::string(" numeric expression: ") + entry.text);
        break;
      case VocabularyEntry::Kind::kFunction:
        lines.push_back(FunctionLine(entry));
        break;
      case VocabularyEntry::Kind::kListingLine:
        lines.push_back(std::string(" ") + entry.text);
        break;
    }
  }
  return lines;
}

std::string StatementName(std::string_view text) {
  std::string name;
  int depth = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '(' || c == '{' || c == '<') ++depth;
    if ((c == ')' || c == '}' || c == '>') && depth > 0) --depth;
    if (!IsLetter(c) || i + 1 >= text.size() || !IsWordChar(text[i + 1]) || (i > 0 && IsWordChar(text[i - 1]))) {
      // Names after a sigil belong to the listing, not to the statement.
      if (c == '#' || c == '@' || c == '!' || c == '~' || c == '&') {
        ++i;
        while (i < text.size() && IsWordChar(text[i])) ++i;
        continue;
      }
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < text.size() && IsWordChar(text[i])) ++i;
    if (depth == 0) {
      if (!name.empty()) name += ' ';
      name.append(text.substr(start, i - start));
    }
  }
  return name.empty() ? std::string(text) : name;  // a statement of sigils alone is named by its form
}

}  // namespace vantora
