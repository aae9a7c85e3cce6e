#pragma once
// The declarations of FPC and DELPHI, read from the tokens the scanner reads: which
// occurrence of a name introduces it, its kind and scope, and the declaration in the same
// file that each plain use means. No expression is parsed: a few tokens of state decide
// each name, and what stays in doubt is left unresolved.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "run/declaration_listener.h"
#include "run/name_facts_listener.h"
#include "run/unit_listener.h"
#include "symbols/declaration.h"
#include "symbols/name_table.h"

namespace vinta {

/// Where the scanner stands at a token: how many blocks are open and whether the innermost
/// is one whose names are uses (a statement part).
struct BlockPlace {
  int32_t depth;
  bool statements;
};

/// A name's place as listed: file, line, and its first character's column from 1.
struct NamePlace {
  int32_t file;
  int64_t line;
  int32_t column;
};

/// The symbols the reader follows; every other one is Other.
enum class Symbol : uint8_t {
  Equal, Colon, Assign, Semicolon, Comma, OpenRound, CloseRound, OpenSquare, CloseSquare, Less, Greater, Dot, Other,
};

/// Where the reader keeps, after each token, the references it may yet make declarations;
/// told when it lets some of them go, whose marks are final then.
class AwaitedRefs {
 public:
  virtual ~AwaitedRefs() = default;
  virtual void OnLetGo() = 0;
  std::vector<FileRef*> refs;
};

class DeclarationReader {
 public:
  /// Any of the four may be null.
  DeclarationReader(const NameTable& names, DeclarationListener* declarations, NameFactsListener* facts,
                    UnitListener* units, AwaitedRefs* awaited);

  /// The identifier or number `index` at `at`, spelled `spelling`, with its new reference
  /// `ref`: a declaration makes that reference Declared.
  [[gnu::always_inline]] void OnName(int32_t index, FileRef* ref, std::string_view spelling, NamePlace at,
                                     BlockPlace where) {
    // In statements only a word opens or closes a block (but for the name behind a routine's
    // word in a body whose END is missing, which declares nothing here either).
    if (statements_ ? quickStatements_ : Steady(where) && quickNames_ && !BeginsHeading(index)) {
      behindEqual_ = false;
      behindColon_ = false;
      afterDot_ = false;
      prevDot_ = false;
      return;
    }
    ReadName(index, ref, spelling, at, where);
  }
  /// The reserved word `index`, with the blocks before and after the scanner acted on it.
  void OnWord(int32_t index, BlockPlace before, BlockPlace after) {
    // A block of statements opened or closed inside a body closes no scope.
    if (quickStatements_ && statements_ && before.statements && after.statements && before.depth == depth_ &&
        after.depth > floor_ && !DeclaresInStatements(index)) {
      depth_ = after.depth;
      return;
    }
    ReadWord(index, before, after);
  }
  void OnSymbol(Symbol symbol, BlockPlace where) {
    if (statements_ ? quickStatements_ : Steady(where) && quickSymbols_ && QuickSymbol(symbol)) return;
    ReadSymbol(symbol, where);
  }
  /// A line of names and commas alone changes nothing here and tells nobody: it may be
  /// referenced without being told.
  bool Quiet() const;
  /// The source is compiled in a mode that brings in ObjPas: told the unit listener once.
  void OnObjPasMode() {
    if (unitListener_ == nullptr || objPasTold_) return;
    objPasTold_ = true;
    unitListener_->OnObjPasMode();
  }
  /// The source has ended: tells whatever still waits.
  void Finish();

  /// Every declaration read so far, in text order.
  const std::vector<Declaration>& Declarations() const { return decls_; }

  /// The most routine scopes open inside one another: real code nests a few deep, a run of
  /// headings without bodies would nest without end.
  static constexpr size_t kMostRoutineNesting = 32;

 private:
  enum class Word : uint8_t {
  Unknown, Plain, Program, Unit, Library, Package, Uses, Exports, Type, Const, Var, ResourceString, Label,
  Procedure, Function, Constructor, Destructor, Operator, Property, Class, Structure, Implementation,
  Interface, Initialization, Case, Of, With, Do, On, In, Inherited, Self, Result, Generic, Forward, External,
  Modifier, Ends, Begin, Asm, Visibility, Directive,
};

  // Nobody listening, most tokens of a statement part, of a declaration's rest or of a
  // parameter's type change nothing that the marks depend on: they are let go at once
  // (the FPC run of a unit of classes 1.8 times as long without).
  bool Steady(BlockPlace where) const { return where.depth == depth_ && where.statements == statements_; }
  /// Behind a declaration's "=" or ":", or a parameter's: follows the brackets and the "="
  /// or ":" behind; false when the symbol needs more.
  bool QuickSymbol(Symbol symbol) {
    bool parameter = phase_ == Phase::ParamRest;
    switch (symbol) {
      case Symbol::Semicolon:
        if (parameter || paren_ <= declParen_) return false;
        break;
      case Symbol::OpenRound:
      case Symbol::OpenSquare:
        if (behindEqual_ || behindColon_) return false;
        ++paren_;
        break;
      case Symbol::CloseRound:
      case Symbol::CloseSquare:
        if (parameter && paren_ <= 1) return false;
        if (paren_ > 0) --paren_;
        break;
      default:
        break;
    }
    behindEqual_ = symbol == Symbol::Equal;
    behindColon_ = symbol == Symbol::Colon;
    afterDot_ = false;
    prevDot_ = false;
    return true;
  }
  /// OPERATOR, no reserved word in DELPHI, begins a heading at a declaration's start.
  bool BeginsHeading(int32_t index) const {
    auto slot = static_cast<size_t>(index);
    return phase_ == Phase::Start &&
           (slot >= words_.size() || words_[slot] == Word::Unknown || words_[slot] == Word::Operator);
  }
  /// VAR, CONST and ON declare in a statement part.
  bool DeclaresInStatements(int32_t index) const {
    auto slot = static_cast<size_t>(index);
    return slot >= words_.size() || words_[slot] == Word::Unknown || words_[slot] == Word::Var ||
           words_[slot] == Word::Const || words_[slot] == Word::On;
  }
  void UpdateQuick() {
    bool plain = !listening_ && candidates_.empty() && !onName_ && !inlineDecl_;
    quickStatements_ = plain && !heading_.open;
    const Scope& top = scopes_.back();
    floor_ = scopes_.size() == 1                                   ? INT32_MIN
             : top.kind == OwnerKind::Routine && top.bodyBegun ? top.base
                                                                   : INT32_MAX;
    plain = plain && !ancestorNext_ && !propertyName_;
    switch (phase_) {
      case Phase::Rest:
      case Phase::ParamRest:
        quickNames_ = plain;
        quickSymbols_ = plain && variantParen_ < 0 && !structureWord_ && !procedureType_;
        break;
      case Phase::EnumValue:
      case Phase::TypeParamRest:
      case Phase::TypeEqual:
      case Phase::Variant:
        quickNames_ = plain;
        quickSymbols_ = false;
        break;
      case Phase::Start:
        // Outside a section of declarations a name is a use.
        quickNames_ = plain && section_ < Section::Type && !heading_.open && !firstToken_;
        quickSymbols_ = false;
        break;
      default:
        quickNames_ = false;
        quickSymbols_ = false;
        break;
    }
  }
  [[gnu::noinline]] void ReadName(int32_t index, FileRef* ref, std::string_view spelling, NamePlace at, BlockPlace where);
  void ReadWord(int32_t index, BlockPlace before, BlockPlace after);
  void ReadSymbol(Symbol symbol, BlockPlace where);

  enum class Section : uint8_t { None, Uses, Exports, Type, Const, Var, Field, Label };
  enum class Phase : uint8_t {
    Start,        // a declaration's first name may come
    Names,        // candidates read, separated by commas
    Rest,         // behind "=" or ":": uses up to the declaration's ";"
    UnitName,     // behind UNIT, PROGRAM, LIBRARY or PACKAGE
    HeadName,     // behind a routine's word: its name, qualified
    HeadGeneric,  // "<...>" in a routine's name
    Params,       // a parameter's start or names
    ParamRest,    // behind a parameter's ":"
    HeadRest,     // behind the parameter list, up to ";"
    PropName,     // behind PROPERTY
    Enum,         // an enumeration's member may come
    EnumValue,    // behind a member's "="
    TypeParams,   // in "<...>" behind a type's name
    TypeParamRest,  // behind a type parameter's ":"
    TypeEqual,    // behind a type's "<...>", before its "="
    Variant,      // a record's case labels
  };
  enum class QualifierKind : uint8_t { None, Structure, Unit, Enumeration };
  struct Qualifier {
    QualifierKind kind = QualifierKind::None;
    CrossLookup lookup = CrossLookup::None;  // how the name it stands for may be looked up
    int32_t id = -1;
  };
  struct DeclInfo {
    int32_t index;     // the name's entry
    int32_t scopeId;   // the scope it was declared in; overloads of one scope keep the first
    int32_t structure = -1;
    int32_t enumeration = -1;
  };
  struct Structure {
    int32_t scopeId;
    std::string innerPath;  // inside the unit: "TOuter.TInner"
    int32_t ancestor = -1;
    std::vector<int32_t> members;                   // the first declaration of each name
    std::unordered_map<int32_t, int32_t> byName;    // entry -> declaration
  };
  struct Scope {
    OwnerKind kind;
    int32_t id;
    int32_t pathId;
    int32_t structure = -1;  // a structure's own, or the one a method body belongs to
    size_t restoreMark;      // bindings made from here on are undone when it closes
    int32_t base;            // the block depth where it was opened
    bool bodyBegun = false;
    int32_t routine = -1;    // a routine's declaration
    bool function = false;
    Section savedSection;
    int32_t savedDeclParen;
  };
  /// A name's place, kept in two words.
  struct KeptPlace {
    explicit KeptPlace(NamePlace at) : line(at.line), file(at.file), column(at.column) {}
    int64_t line;
    int32_t file;
    int32_t column;
  };
  /// A name as told, waiting until what it is is known.
  struct Event {
    FileRef* ref;
    KeptPlace at;
    int32_t pathId;
    int32_t index;
    int32_t declares = -1;
    int32_t target = -1;
    bool decided = false;
    CrossLookup lookup = CrossLookup::None;
  };
  struct Candidate {
    size_t event;
    int32_t index;
    std::string spelling;
  };
  /// A statement that limits what is resolved inside it: WITH, or an exception handler
  /// whose name is bound up to its end.
  struct StatementScope {
    bool with;
    size_t restoreMark;
    int32_t depth = -1;  // the blocks open at its DO; -1 before it
  };
  /// A routine heading read and not yet decided.
  struct Heading {
    DeclKind kind = DeclKind::Procedure;
    bool open = false;      // read, its body not yet decided
    bool property = false;  // a property's parameter list
    bool noBody = false;    // FORWARD or EXTERNAL seen
    int32_t decl = -1;
    size_t event = 0;       // the name's
    size_t endEvent = 0;    // the first event behind the heading's ";"
    int32_t propertyPath = -1;
    std::string qualifiers;  // "TFoo" of "TFoo.Bar"
    Qualifier owner;         // what the qualifiers resolved to
  };

  Word WordOf(int32_t index) {
    auto slot = static_cast<size_t>(index);
    if (slot < words_.size() && words_[slot] != Word::Unknown) return words_[slot];
    return LearnWord(index);
  }
  Word LearnWord(int32_t index);
  int32_t& Top(int32_t index);

  // Blocks.
  void Follow(BlockPlace where) {
    statements_ = where.statements;
    if (where.depth != depth_) FollowDepth(where);
  }
  void FollowDepth(BlockPlace where);
  void OpenStructure();
  /// Closes the innermost scope: the section around it goes on.
  void CloseScope();
  /// Undoes the innermost scope's bindings and forgets it.
  void PopScope();
  void Unbind(size_t mark);

  // Names.
  void Declarative(int32_t index, Word word, size_t event, std::string_view spelling);
  void Statement(int32_t index, Word word, size_t event, std::string_view spelling);
  void AddCandidate(size_t event, int32_t index, std::string_view spelling);
  void DeclareCandidates(DeclKind kind);
  void DropCandidates();
  /// Forgets the events before `event` once they are all decided and told; its new index.
  size_t ForgetEventsBefore(size_t event);
  int32_t Declare(size_t event, int32_t index, std::string_view spelling, DeclKind kind, bool bind = true);
  void Bind(int32_t index, int32_t decl);
  void Use(size_t event, int32_t index, Word word);
  /// How a plain use left unresolved here may be looked up in other units.
  CrossLookup PlainLookup(int32_t index, Word word) const;
  /// The name behind a dot, `e`, for those told: how it may be looked up, and a dotted
  /// unit's name.
  void TellMember(Event& e, std::string_view spelling);
  /// How the name behind "X." may be looked up, X looked up as `qualifier`.
  static CrossLookup MemberLookup(CrossLookup qualifier, int32_t target) {
    return target < 0 && qualifier != CrossLookup::None ? CrossLookup::Member : CrossLookup::None;
  }

  // The uses clauses: a unit is told once the next one begins or the source ends.
  void BeginUsedUnit(std::string_view spelling, const KeptPlace& at);
  void TellUsedUnit();
  int32_t ResolvePlain(int32_t index, Word word) const;
  int32_t ResolveMember(Qualifier qualifier, int32_t index) const;
  Qualifier QualifierOf(int32_t decl) const;
  Qualifier SelfQualifier() const;

  // Routines.
  void BeginHeading(DeclKind kind);
  void EndHeadingName();
  /// Before the heading of `index` opens its scope: closes, as having no body, the headings
  /// still open before one that stands at unit level or one beyond the nesting bound.
  void CloseHeadingsBefore(int32_t index);
  void DecideRoutine(bool body);
  void BindMembers(int32_t structure);

  // Words and symbols.
  void StatementWord(Word word, BlockPlace before);
  void DeclarativeWord(Word word);
  static bool BeginsBody(Word word);
  static DeclKind RoutineKind(Word word);
  void SectionWord(Word word);
  void DeclarativeSymbol(Symbol symbol);
  void StatementSymbol(Symbol symbol, BlockPlace where);
  void OpenInnerParams();
  void ParamSymbol(Symbol symbol);
  void EndHeading();
  void EndStatements(BlockPlace where);
  void HeadingSymbol(Symbol symbol);
  void InlineSymbol(Symbol symbol);
  void StartSymbol(Symbol symbol);
  void RestSymbol(Symbol symbol);
  bool BodyPossible() const;
  void Tell(const Event& event);

  int32_t NewPath(std::string path);
  const std::string& PathOf(int32_t id) const { return paths_[static_cast<size_t>(id)]; }
  const Scope& Current() const { return scopes_.back(); }
  const Scope* InnermostRoutine() const;
  void Flush() {
    if (!listening_ && awaited_ == nullptr) {
      // Nobody told: a name is kept only while it may become a declaration.
      if (candidates_.empty()) events_.clear();
      UpdateQuick();
      return;
    }
    FlushAll();
  }
  void FlushAll();
  void UpdateAwaited();

  const NameTable& names_;
  DeclarationListener* declarationListener_;
  NameFactsListener* factsListener_;
  UnitListener* unitListener_;
  AwaitedRefs* awaited_;

  std::vector<Word> words_;          // per entry, its word as the reader knows it
  std::vector<int32_t> top_;         // per entry, the declaration a plain use means now
  std::vector<std::pair<int32_t, int32_t>> restore_;  // (entry, binding before)
  std::vector<Declaration> decls_;
  std::vector<DeclInfo> info_;
  std::vector<Structure> structures_;
  std::vector<std::unordered_map<int32_t, int32_t>> enums_;
  std::unordered_map<int32_t, int32_t> unitNames_;  // the unit's declarations, for "Unit.N"
  /// The entries the interface declares as routines at unit level: their headings in the
  /// implementation stand at unit level.
  std::unordered_set<int32_t> interfaceRoutines_;
  std::vector<std::string> paths_;
  std::vector<Scope> scopes_;
  std::vector<StatementScope> statementScopes_;
  int32_t nextScopeId_ = 1;
  std::vector<Event> events_;
  size_t firstWaiting_ = 0;  // events before it are told
  /// The most names a list may hold before its colon (`A, B, C: T`).
  static constexpr size_t kMostCandidates = 4096;
  std::vector<Candidate> candidates_;

  Section section_ = Section::None;
  Phase phase_ = Phase::Start;
  int32_t depth_ = 0;
  bool statements_ = false;
  int32_t paren_ = 0;       // brackets open, round and square
  int32_t declParen_ = 0;   // the bracket depth where ";" ends a declaration
  int32_t paramsBase_ = 0;  // the brackets around a property's or procedural type's parameters
  int32_t enumParen_ = 0;
  int32_t variantParen_ = -1;
  Heading heading_;
  int32_t unitDecl_ = -1;
  std::string unitName_;
  bool unitNameDone_ = false;
  bool firstToken_ = true;
  bool interfaceSection_ = false;
  bool implementation_ = false;
  bool behindEqual_ = false;  // the token before was "=" or ":" of a declaration
  bool structureWord_ = false;  // CLASS, OBJECT or INTERFACE just read in a type
  bool procedureType_ = false;  // PROCEDURE or FUNCTION just read in a type: "(" opens its parameters
  bool ancestorNext_ = false;   // the first name of a structure's ancestors comes
  int32_t ancestorDecl_ = -1;
  int32_t structureName_ = -1;  // the declaration a structure opened now belongs to
  int32_t enumDecl_ = -1;       // the type of the enumeration being read
  std::vector<int32_t> typeParams_;
  bool inlineDecl_ = false;     // VAR or CONST in a statement part
  bool onName_ = false;         // behind ON: the handler's name may come
  bool afterDot_ = false;
  bool behindComma_ = false;
  bool behindColon_ = false;
  bool propertyName_ = false;   // a property's name just read: "[" opens its parameters
  bool inlineTyped_ = false;    // behind an inline declaration's ":" or "="
  DeclKind unitKind_ = DeclKind::Unit;
  bool prevDot_ = false;
  bool inherited_ = false;
  Qualifier lastQualifier_;     // what the name just read names, for a "." behind it
  Qualifier dotQualifier_;
  std::string usedUnit_;       // the unit of a uses clause being read, as spelled so far
  KeptPlace usedUnitAt_{NamePlace{}};  // of its first component
  bool usedUnitImplementation_ = false;
  /// Between USES and its ";": the section goes on behind it up to the next one.
  bool usesClause_ = false;
  bool objPasTold_ = false;
  int32_t withCount_ = 0;
  bool listening_;              // a listener is told
  bool quickStatements_ = false;
  /// Nobody listening, in statements: a block depth from which no scope closes.
  int32_t floor_ = INT32_MAX;
  bool quickNames_ = false;    // a name is a use and changes nothing
  bool quickSymbols_ = false;  // QuickSymbol may take the symbol
};

}  // namespace vinta
