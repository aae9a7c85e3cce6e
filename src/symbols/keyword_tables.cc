/*
 * Holds the reserved words of each dialect and loads them into the table that dialect works with.
 * KeywordTable picks the word list, and LoadDialectKeywords sends it either to the NameTable or,
 * through LoadKeywords, to the SymbolTable. In the SymbolTable the words are first entered on the
 * identifier list, which then becomes the keyword list as a whole, so loading has to come before
 * the first identifier.
 */
#include "symbols/keyword_tables.h"

#include <array>

namespace vinta {

namespace {

using Word = std::string_view;

// Each table is in ascending order, and that order is carried into the keyword list, so a new word
// belongs in its sorted place. IMPLEMENTATION is longer than a key: its first twelve letters fill
// the key and ON goes into a chunk.
constexpr Word kTurbo[] = {
    "ABSOLUTE", "AND", "ARRAY", "BEGIN", "CASE", "CONST", "DIV", "DO", "DOWNTO", "ELSE",
    "END", "EXTERNAL", "FILE", "FOR", "FORWARD", "FUNCTION", "GOTO", "IF", "IMPLEMENTATION",
    "IN", "INLINE", "INTERFACE", "INTERRUPT", "LABEL", "MOD", "NIL", "NOT", "OF", "OR",
    "PACKED", "PROCEDURE", "PROGRAM", "RECORD", "REPEAT", "SET", "SHL", "SHR", "STRING",
    "THEN", "TO", "TYPE", "UNIT", "UNTIL", "USES", "VAR", "WHILE", "WITH", "XOR"};

constexpr Word kPascal86[] = {
    "AND", "ARRAY", "BEGIN", "CASE", "CONST", "DIV", "DO", "DOWNTO", "ELSE", "END",
    "EXTERNAL", "FILE", "FOR", "FORWARD", "FUNCTION", "GOTO", "IF", "IN", "LABEL", "MOD",
    "NIL", "NOT", "OF", "OR", "OTHERWISE", "PACKED", "PRIVATE", "PROCEDURE", "PROGRAM",
    "PUBLIC", "RECORD", "REPEAT", "SET", "THEN", "TO", "TYPE", "UNTIL", "VAR", "WHILE", "WITH"};

constexpr Word kKZep[] = {
    "AND", "ARRAY", "AS", "BEGIN", "CASE", "CONST", "CONTINUELOOP", "DIV", "DO", "DOWNTO",
    "ELSE", "END", "ENDLOOP", "EXIT", "EXITLOOP", "EXTERNAL", "FOR", "FORWARD", "FUNCTION",
    "GETSWITCH", "GOTO", "IF", "IN", "INSPECT", "LOCKBUF", "LOCKDATA", "LOOP", "MOD", "NOT",
    "OF", "OR", "OTHERWISE", "PACKED", "PROCEDURE", "PROGRAM", "RECORD", "REGION", "REPEAT",
    "SET", "SHARED", "SHIFT", "THEN", "TO", "TYPE", "TYPESIZE", "UNTIL", "VAR", "VARSIZE",
    "WHILE", "WITH", "XOR"};

// PROGRAM and XOR are absent, so a Zep8000 source may use them as identifiers. BEGINBODY is only a
// reserved word here: BlockWordOf gives it None, so it opens no block.
constexpr Word kZep8000[] = {
    "AND", "ARRAY", "AS", "BEGIN", "BEGINBODY", "CASE", "CHANNEL", "CONST", "CONTINUELOOP",
    "DIV", "DO", "DOWNTO", "ELSE", "END", "ENDLOOP", "EXIT", "EXITLOOP", "EXPORT", "EXTERNAL",
    "FOR", "FORWARD", "FUNCTION", "GOTO", "IF", "IN", "INCLUDE", "LABEL", "LOCK", "LOCKMES",
    "LOOP", "MOD", "NOT", "OF", "OR", "OTHERWISE", "PACKED", "POOL", "PREFIX", "PROCEDURE",
    "PROCESS", "RECORD", "REPEAT", "SET", "THEN", "TO", "TYPE", "UNTIL", "VAR", "WHILE", "WITH"};

constexpr Word kZep286[] = {
    "AND", "ARRAY", "AS", "BEGIN", "CASE", "CONST", "CONTINUELOOP", "DIV", "DO", "DOWNTO",
    "ELSE", "END", "ENDLOOP", "EXIT", "EXITLOOP", "EXTERNAL", "FOR", "FORWARD", "FUNCTION",
    "GOTO", "IF", "IN", "INSPECT", "LOCK", "LOCKBUF", "LOCKDATA", "LOCKMES", "LOOP", "MOD",
    "NOT", "OF", "OR", "OTHERWISE", "PACKED", "PROCEDURE", "PROGRAM", "RECORD", "REGION",
    "REPEAT", "SET", "SHARED", "SHIFT", "THEN", "TO", "TYPE", "UNTIL", "VAR", "WHILE", "WITH",
    "XOR"};

// The words of Free Pascal's Object Pascal modes; Delphi has no ABSOLUTE, ON, OPERATOR,
// REINTRODUCE or SELF among them.
constexpr Word kFpc[] = {
    "ABSOLUTE", "AND", "ARRAY", "AS", "ASM", "BEGIN", "CASE", "CLASS", "CONST", "CONSTRUCTOR",
    "DESTRUCTOR", "DISPINTERFACE", "DIV", "DO", "DOWNTO", "ELSE", "END", "EXCEPT", "EXPORTS",
    "FILE", "FINALIZATION", "FINALLY", "FOR", "FUNCTION", "GOTO", "IF", "IMPLEMENTATION", "IN",
    "INHERITED", "INITIALIZATION", "INLINE", "INTERFACE", "IS", "LABEL", "LIBRARY", "MOD",
    "NIL", "NOT", "OBJECT", "OF", "ON", "OPERATOR", "OR", "OUT", "PACKED", "PROCEDURE",
    "PROGRAM", "PROPERTY", "RAISE", "RECORD", "REINTRODUCE", "REPEAT", "RESOURCESTRING",
    "SELF", "SET", "SHL", "SHR", "STRING", "THEN", "THREADVAR", "TO", "TRY", "TYPE", "UNIT",
    "UNTIL", "USES", "VAR", "WHILE", "WITH", "XOR"};

// A subset of kFpc: a word added to one of the two tables also changes the difference that the
// tests spell out.
constexpr Word kDelphi[] = {
    "AND", "ARRAY", "AS", "ASM", "BEGIN", "CASE", "CLASS", "CONST", "CONSTRUCTOR",
    "DESTRUCTOR", "DISPINTERFACE", "DIV", "DO", "DOWNTO", "ELSE", "END", "EXCEPT", "EXPORTS",
    "FILE", "FINALIZATION", "FINALLY", "FOR", "FUNCTION", "GOTO", "IF", "IMPLEMENTATION", "IN",
    "INHERITED", "INITIALIZATION", "INLINE", "INTERFACE", "IS", "LABEL", "LIBRARY", "MOD",
    "NIL", "NOT", "OBJECT", "OF", "OR", "OUT", "PACKED", "PROCEDURE", "PROGRAM", "PROPERTY",
    "RAISE", "RECORD", "REPEAT", "RESOURCESTRING", "SET", "SHL", "SHR", "STRING", "THEN",
    "THREADVAR", "TO", "TRY", "TYPE", "UNIT", "UNTIL", "USES", "VAR", "WHILE", "WITH", "XOR"};

}  // namespace

// The span refers to a static table, so it stays valid for the whole run and callers need not copy
// the words.
std::span<const std::string_view> KeywordTable(Dialect dialect) {
  switch (dialect) {
    case Dialect::Turbo:
      return kTurbo;
    case Dialect::Pascal86:
      return kPascal86;
    case Dialect::KZep:
      return kKZep;
    case Dialect::Zep8000:
      return kZep8000;
    case Dialect::Zep286:
      return kZep286;
    case Dialect::Fpc:
      return kFpc;
    case Dialect::Delphi:
      return kDelphi;
  }
  // Reached only by a value outside the enumerators, such as 0, since Turbo starts at 1.
  return kTurbo;
}

void LoadKeywords(Dialect dialect, SymbolTable& table) {
  std::span<const std::string_view> words = KeywordTable(dialect);
  // Counts from size() down to 1 and reads i - 1, because an unsigned index could not fall below 0
  // to end the loop. For Turbo, XOR goes in first and ABSOLUTE last.
  for (size_t i = words.size(); i > 0; --i) table.InsertKeyword(words[i - 1]);
  // The head has to be saved before the next line resets it; anything entered earlier on the
  // identifier list would move along with the keywords.
  table.keywordHead = table.identifierHead;
  table.identifierHead = kListEnd;
}

void LoadDialectKeywords(Dialect dialect, SymbolTable& table, NameTable& names) {
  // NameTable::LoadKeywords clears its table first and enters the words first to last, so ABSOLUTE
  // gets index 0 for FPC. The order shown in listings is made later, by SortedIdentifiers.
  if (IsObjectPascal(dialect)) {
    names.LoadKeywords(KeywordTable(dialect));
  } else {
    LoadKeywords(dialect, table);
  }
}

}  // namespace vinta
