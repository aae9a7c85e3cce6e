/*
 * Takes the names, words and symbols of a source file one at a time and decides for each name
 * whether it declares something or uses it. A name that may be a declaration waits as a candidate
 * until a later symbol, such as a colon or an equals sign, settles it. Uses are resolved through a
 * table of current bindings, which each scope undoes as it closes. Results are kept as events and
 * told to the listeners in source order, so an undecided event holds back those behind it. The
 * block position given with each token opens and closes scopes, and Finish has to come last to
 * settle what still waits.
 */
#include "decls/declaration_reader.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vinta {

namespace {

/// Ancestors followed from a structure: a longer chain in one file is a cycle.
constexpr int kLongestAncestry = 32;

/// The directives of a routine's heading and the specifiers of a property, by key, sorted:
/// there they name nothing of another unit.
constexpr std::array<std::string_view, 59> kDirectives = {
    "ABSTRACT",    "ALIAS",       "ASSEMBLER",   "CDECL",        "COMPILERPROC", "CPPDECL",
    "CVAR",        "DEFAULT",     "DELAYED",     "DEPRECATED",   "DISPID",       "DYNAMIC",
    "ENUMERATOR",  "EXPERIMENTAL", "EXPORT",     "FAR",          "FINAL",        "HARDFLOAT",
    "IMPLEMENTS",  "INDEX",       "INTERNCONST", "INTERNPROC",   "INTERRUPT",    "IOCHECK",
    "LOCAL",       "MESSAGE",     "MS_ABI_CDECL", "MS_ABI_DEFAULT", "MWPASCAL",   "NAME",
    "NEAR",        "NODEFAULT",   "NORETURN",    "NOSTACKFRAME", "OLDFPCCALL",   "OVERLOAD",
    "OVERRIDE",    "PASCAL",      "PLATFORM",    "READ",         "READONLY",     "REGISTER",
    "REINTRODUCE", "SAFECALL",    "SAVEREGISTERS", "SECTION",    "SOFTFLOAT",    "STATIC",
    "STDCALL",     "STORED",      "SYSCALL",     "SYSV_ABI_CDECL", "SYSV_ABI_DEFAULT", "VARARGS",
    "VECTORCALL",  "VIRTUAL",     "WINAPI",      "WRITE",        "WRITEONLY",
};

/// A name, not a number ("$FF", "%101", "&17"); "&begin" is the name BEGIN.
bool IsIdentifier(std::string_view spelling) {
  return !spelling.empty() && spelling[0] != '$' && spelling[0] != '%' && (spelling[0] < '0' || spelling[0] > '9') &&
         (spelling[0] != '&' || spelling.size() < 2 || spelling[1] < '0' || spelling[1] > '9');
}

}  // namespace


DeclarationReader::Word DeclarationReader::LearnWord(int32_t index) {
  auto slot = static_cast<size_t>(index);
  // Slots that are grown over but not yet learnt are marked Unknown, which keeps them apart from
  // words found to be Plain.
  if (slot >= words_.size()) words_.resize(std::max(slot + 1, 2 * words_.size()), Word::Unknown);
  // Sorted by key. UNTIL, EXCEPT and FINALLY end a statement as END and ELSE do.
  static constexpr std::array<std::pair<std::string_view, Word>, 54> kWords = {{
      {"ASM", Word::Asm}, {"AUTOMATED", Word::Visibility}, {"BEGIN", Word::Begin}, {"CASE", Word::Case},
      {"CLASS", Word::Class}, {"CONST", Word::Const}, {"CONSTREF", Word::Modifier},
      {"CONSTRUCTOR", Word::Constructor}, {"DESTRUCTOR", Word::Destructor},
      {"DISPINTERFACE", Word::Structure}, {"DO", Word::Do}, {"ELSE", Word::Ends}, {"END", Word::Ends},
      {"EXCEPT", Word::Ends}, {"EXPORTS", Word::Exports}, {"EXTERNAL", Word::External},
      {"FINALIZATION", Word::Initialization}, {"FINALLY", Word::Ends}, {"FORWARD", Word::Forward},
      {"FUNCTION", Word::Function}, {"GENERIC", Word::Generic}, {"IMPLEMENTATION", Word::Implementation},
      {"IN", Word::In}, {"INHERITED", Word::Inherited}, {"INITIALIZATION", Word::Initialization},
      {"INLINE", Word::Directive},
      {"INTERFACE", Word::Interface}, {"LABEL", Word::Label}, {"LIBRARY", Word::Library},
      {"OBJECT", Word::Structure}, {"OF", Word::Of}, {"ON", Word::On}, {"OPERATOR", Word::Operator},
      {"OUT", Word::Modifier}, {"PACKAGE", Word::Package}, {"PRIVATE", Word::Visibility},
      {"PROCEDURE", Word::Procedure}, {"PROGRAM", Word::Program}, {"PROPERTY", Word::Property},
      {"PROTECTED", Word::Visibility}, {"PUBLIC", Word::Visibility}, {"PUBLISHED", Word::Visibility},
      {"RECORD", Word::Structure}, {"RESOURCESTRING", Word::ResourceString}, {"RESULT", Word::Result},
      {"SELF", Word::Self}, {"STRICT", Word::Visibility}, {"THREADVAR", Word::Var}, {"TYPE", Word::Type},
      {"UNIT", Word::Unit}, {"UNTIL", Word::Ends}, {"USES", Word::Uses}, {"VAR", Word::Var},
      {"WITH", Word::With},
  }};
  const std::string& key = names_.Key(index);
  // The binary search relies on the table's order: an entry put in the wrong place could be
  // missed, and its word would then pass for a plain name.
  auto found = std::lower_bound(kWords.begin(), kWords.end(), key,
                                [](const auto& entry, const std::string& k) { return entry.first < k; });
  Word word = found != kWords.end() && found->first == key ? found->second : Word::Plain;
  words_[slot] = word;
  return word;
}

DeclarationReader::DeclarationReader(const NameTable& names, DeclarationListener* declarations,
                                     NameFactsListener* facts, UnitListener* units, AwaitedRefs* awaited)
    : names_(names), declarationListener_(declarations), factsListener_(facts), unitListener_(units),
      awaited_(awaited), listening_(declarations != nullptr || facts != nullptr || units != nullptr) {
  paths_.emplace_back();
  // The unit's scope lies at the bottom of the stack and stays there: the loops that close scopes
  // stop when one is left. Its path, number 0, is empty until the unit's name has been read.
  scopes_.push_back(Scope{OwnerKind::Unit, 0, 0, -1, 0, 0, false, -1, false, Section::None, 0});
}

int32_t& DeclarationReader::Top(int32_t index) {
  auto slot = static_cast<size_t>(index);
  // New slots hold -1, which means unbound. The table grows by half more than is needed: index 100
  // makes 151 slots. A returned reference must not be kept over another call, which may move the
  // table.
  if (slot >= top_.size()) top_.resize(slot + 1 + slot / 2, -1);
  return top_[slot];
}

int32_t DeclarationReader::NewPath(std::string path) {
  paths_.push_back(std::move(path));
  return static_cast<int32_t>(paths_.size() - 1);
}

const DeclarationReader::Scope* DeclarationReader::InnermostRoutine() const {
  // The search goes from the innermost scope outwards and passes over structures, so a place
  // inside a record local to a routine still finds that routine.
  for (size_t i = scopes_.size(); i-- > 0;) {
    if (scopes_[i].kind == OwnerKind::Routine) return &scopes_[i];
  }
  return nullptr;
}

// ---- blocks ------------------------------------------------------------------------------

void DeclarationReader::FollowDepth(BlockPlace where) {
  if (where.depth > depth_) {
    Scope& scope = scopes_.back();
    if (where.statements) {
      // The word that begins a body settles the heading between the two calls of Follow in
      // ReadWord. So the body counts as begun only once the heading is closed.
      if (scope.kind == OwnerKind::Routine && !heading_.open) scope.bodyBegun = true;
    } else if (where.depth == depth_ + 1) {
      // OpenStructure takes depth_ - 1 as the base of the new scope, so the depth has to move
      // first. A step from 1 to 2 gives base 1, and the structure is over when the depth is back
      // at 1.
      depth_ = where.depth;
      OpenStructure();
    }
  }
  depth_ = where.depth;
  while (scopes_.size() > 1) {
    const Scope& scope = scopes_.back();
    // Before its body a routine stands at the same depth as its heading, so only a smaller depth
    // ends it. Once the body has begun, coming back to the base is the end: with base 0 and a body
    // at depth 1, depth 0 closes it.
    bool over = scope.kind == OwnerKind::Routine ? (scope.bodyBegun ? depth_ <= scope.base : depth_ < scope.base)
                                                 : depth_ <= scope.base;
    if (!over) break;
    if (heading_.open && scope.kind == OwnerKind::Routine) {
      // DecideRoutine pops the routine's scope itself. Closing one more here would take the scope
      // around it, so the loop looks at the stack again.
      DecideRoutine(false);
      continue;
    }
    CloseScope();
  }
}

// Turns what was read in front of a structure's block, its name, ancestor and type parameters,
// into a new scope. These pending values are used up and reset here, so that a structure nested
// inside doesn't inherit them.
void DeclarationReader::OpenStructure() {
  DropCandidates();
  const Scope& outer = Current();
  std::string inner;
  int32_t path = 0;
  if (listening_) {
    std::string name = structureName_ >= 0 ? decls_[static_cast<size_t>(structureName_)].name : std::string();
    // Nested structures are joined by dots without the unit's name, as in TOuter.TInner. Declare
    // hands this text on as the owner's name, while the path made below starts with the unit.
    inner = outer.kind == OwnerKind::Structure ? structures_[static_cast<size_t>(outer.structure)].innerPath + "." + name
                                               : name;
    const std::string& outerPath = PathOf(outer.pathId);
    path = NewPath(outerPath.empty() ? name : outerPath + "." + name);
  }
  auto id = static_cast<int32_t>(structures_.size());
  int32_t scopeId = nextScopeId_++;
  structures_.push_back(Structure{scopeId, inner, -1, {}, {}});
  if (ancestorDecl_ >= 0) structures_.back().ancestor = info_[static_cast<size_t>(ancestorDecl_)].structure;
  if (structureName_ >= 0) {
    DeclInfo& named = info_[static_cast<size_t>(structureName_)];
    named.structure = id;
    // A class declared forward is the one its uses resolve to.
    int32_t first = Top(named.index);
    // Bind keeps the first declaration of a name within a scope, so Top gives the forward one. The
    // test of the scope leaves a type of the same name in an outer scope untouched.
    if (first >= 0 && info_[static_cast<size_t>(first)].scopeId == named.scopeId) {
      info_[static_cast<size_t>(first)].structure = id;
    }
  }
  scopes_.push_back(Scope{OwnerKind::Structure, scopeId, path, id, restore_.size(), depth_ - 1, false, -1, false,
                          section_, declParen_});
  // The scope's restore mark was taken just before, so these bindings vanish with the structure.
  // The parameters are also entered as members, by which BindMembers makes them known in the
  // bodies of methods.
  for (int32_t param : typeParams_) {
    Structure& s = structures_.back();
    int32_t index = info_[static_cast<size_t>(param)].index;
    if (s.byName.emplace(index, param).second) s.members.push_back(param);
    Bind(index, param);
  }
  typeParams_.clear();
  ancestorDecl_ = -1;
  structureName_ = -1;
  // Fields may follow at once, without a section word of their own.
  section_ = Section::Field;
  phase_ = Phase::Start;
  // A semicolon ends a declaration when paren_ is not above declParen_. A record that stands
  // inside a variant's brackets therefore takes the current level as its ground level.
  declParen_ = paren_;
  variantParen_ = -1;
}

void DeclarationReader::CloseScope() {
  const Scope& scope = scopes_.back();
  section_ = scope.savedSection;
  // Behind a structure's END the declaration around it still runs to its semicolon, as in "R:
  // record ... end;". Behind a routine a new declaration may begin at once.
  phase_ = scope.kind == OwnerKind::Structure ? Phase::Rest : Phase::Start;
  declParen_ = scope.savedDeclParen;
  // No bracket opened inside a structure stays open behind its END (a stray one in code
  // for another compiler would hold every declaration behind it).
  if (scope.kind == OwnerKind::Structure) paren_ = declParen_;
  variantParen_ = -1;
  if (scope.kind == OwnerKind::Routine) {
    // The statement scopes can be dropped without undoing them one by one: their bindings were
    // made after the routine's restore mark, so PopScope takes them back.
    statementScopes_.clear();
    withCount_ = 0;
    inlineDecl_ = false;
  }
  // The saved values had to be read before this, since the reference to the scope ends with the
  // pop. Names still waiting are dropped only afterwards, so they resolve against the bindings of
  // the scope around.
  PopScope();
  DropCandidates();
}

void DeclarationReader::Unbind(size_t mark) {
  // The newest entry is undone first. A name bound to 5 and then to 9 has left the entries -1 and
  // 5; going backwards sets 5 and then -1, the state before both.
  for (size_t i = restore_.size(); i-- > mark;) top_[static_cast<size_t>(restore_[i].first)] = restore_[i].second;
  restore_.resize(mark);
}

void DeclarationReader::PopScope() {
  Unbind(scopes_.back().restoreMark);
  scopes_.pop_back();
}

// ---- the names ---------------------------------------------------------------------------

void DeclarationReader::ReadName(int32_t index, FileRef* ref, std::string_view spelling, NamePlace at,
                                 BlockPlace where) {
  // Scopes that ended in front of this name have to be closed first: its event takes the current
  // path, and its resolution uses the current bindings.
  Follow(where);
  bool justProperty = phase_ == Phase::PropName;
  Word word = WordOf(index);
  if (firstToken_ && word == Word::Package) phase_ = Phase::UnitName;
  firstToken_ = false;
  events_.push_back(Event{ref, KeptPlace(at), Current().pathId, index});
  size_t event = events_.size() - 1;
  bool dotted = afterDot_;
  afterDot_ = false;
  prevDot_ = false;
  // A routine's dotted name is taken apart by HeadingSymbol, so it is kept away from the member
  // lookup below.
  if (phase_ == Phase::HeadName && !where.statements) {
    Declarative(index, word, event, spelling);
  } else if (phase_ == Phase::UnitName && dotted) {
    // Further parts only lengthen the unit's name. The first part remains the candidate, so A.B.C
    // becomes one declaration at the place of A.
    unitName_ += ".";
    unitName_ += spelling;
    events_[event].decided = true;
  } else if (dotted) {
    Event& e = events_[event];
    e.target = inherited_ ? -1 : ResolveMember(dotQualifier_, index);
    e.decided = true;
    // What was found serves as the qualifier of a further dot, so a chain such as
    // Unit.TOuter.TInner is resolved part by part.
    lastQualifier_ = QualifierOf(e.target);
    if (listening_) TellMember(e, spelling);
  } else if (where.statements) {
    Statement(index, word, event, spelling);
  } else {
    Declarative(index, word, event, spelling);
  }
  behindComma_ = false;
  behindColon_ = false;
  behindEqual_ = false;
  // Set only directly behind a property's name. RestSymbol uses it to tell the "[" of index
  // parameters from other square brackets.
  propertyName_ = justProperty;
  inherited_ = false;
  Flush();
}

// A name in statements is a use, except behind ON and in an inline VAR or CONST. There it becomes
// a candidate, because "on EError do" and "on E: EError do" differ only in what follows the name.
void DeclarationReader::Statement(int32_t index, Word word, size_t event, std::string_view spelling) {
  if (onName_ || (inlineDecl_ && !inlineTyped_)) {
    onName_ = false;
    if (!candidates_.empty() && !behindComma_) DropCandidates();
    AddCandidate(event, index, spelling);
    return;
  }
  if (word == Word::Self) {
    // Self has no declaration to point to. It only passes the method's structure on, so that the
    // Name of Self.Name is looked for among that structure's members.
    events_[event].decided = true;
    lastQualifier_ = SelfQualifier();
    return;
  }
  Use(event, index, word);
}

// Settles an event as a use: it gets the declaration it resolves to, or else the kind of lookup
// that may find it elsewhere. The qualifier for a dot behind the name is set on the way.
void DeclarationReader::Use(size_t event, int32_t index, Word word) {
  Event& e = events_[event];
  e.decided = true;
  e.target = -1;
  // Without a listener Declare records nothing, so there is nothing to resolve against and only
  // the decision counts.
  if (!listening_) {
    lastQualifier_ = word == Word::Self ? SelfQualifier() : Qualifier{};
    return;
  }
  // Behind INHERITED and in a uses clause nothing is resolved, nor behind the clause up to
  // the next section; there a use the file would resolve is still no other unit's.
  bool resolved = !inherited_ && section_ != Section::Uses;
  int32_t bound = inherited_ || usesClause_ ? -1 : ResolvePlain(index, word);
  if (resolved) e.target = bound;
  lastQualifier_ = QualifierOf(e.target);
  if (lastQualifier_.kind != QualifierKind::None) return;
  if (word == Word::Self) {
    lastQualifier_ = SelfQualifier();
  } else if (bound < 0 && !inherited_ && !usesClause_) {
    e.lookup = PlainLookup(index, word);
    // The qualifier carries the lookup along, so that a member behind an unresolved name gets its
    // own lookup from it in TellMember.
    lastQualifier_.lookup = e.lookup;
  }
}

CrossLookup DeclarationReader::PlainLookup(int32_t index, Word word) const {
  // Inside WITH a record's fields may hide any name; a directive or visibility word, Self
  // and a number name nothing another unit declares.
  const std::string& key = names_.Key(index);
  if (withCount_ > 0 || (word != Word::Plain && word != Word::Result) || !IsIdentifier(key)) return CrossLookup::None;
  // Behind a routine's heading, or in a structure, where a property's specifiers stand.
  bool start = phase_ == Phase::Start || phase_ == Phase::Names;
  bool directives = heading_.open ? start : Current().kind == OwnerKind::Structure && (start || phase_ == Phase::Rest);
  // So MESSAGE behind a method's heading is taken for a directive, while a variable at unit level
  // with a type called Message still gets a lookup.
  if (directives && std::binary_search(kDirectives.begin(), kDirectives.end(), key)) return CrossLookup::None;
  return implementation_ ? CrossLookup::Implementation : CrossLookup::Plain;
}

void DeclarationReader::TellMember(Event& e, std::string_view spelling) {
  e.lookup = inherited_ ? CrossLookup::None : MemberLookup(dotQualifier_.lookup, e.target);
  lastQualifier_.lookup = e.lookup;
  // A dotted unit's name goes on.
  if (usesClause_ && section_ == Section::Uses && !usedUnit_.empty()) {
    usedUnit_ += '.';
    usedUnit_ += spelling;
  }
}

// ---- the uses clauses --------------------------------------------------------------------

void DeclarationReader::BeginUsedUnit(std::string_view spelling, const KeptPlace& at) {
  // The name of a used unit may go on behind a dot, so it is told only when the next unit begins,
  // or from Finish for the last one.
  TellUsedUnit();
  usedUnit_ = spelling;
  usedUnitAt_ = at;
  // The last unit of the interface's clause may be told only after IMPLEMENTATION has been read,
  // so the section is noted while the name is met.
  usedUnitImplementation_ = implementation_;
}

void DeclarationReader::TellUsedUnit() {
  if (usedUnit_.empty()) return;
  // No test for a null listener is needed: Declarative begins a used unit only when one is set,
  // and otherwise usedUnit_ stays empty.
  unitListener_->OnUsedUnit(
      UsedUnit{usedUnit_, usedUnitImplementation_, usedUnitAt_.file, usedUnitAt_.line, usedUnitAt_.column});
  usedUnit_.clear();
}

// Decides by the current phase what a name outside statements is. Cases that declare the name or
// let it wait return; those that break leave it to be a use at the end.
void DeclarationReader::Declarative(int32_t index, Word word, size_t event, std::string_view spelling) {
  if (phase_ == Phase::Start || phase_ == Phase::Names) {
    if (word == Word::Visibility && Current().kind == OwnerKind::Structure) {
      // A visibility word ends a nested section of a structure: fields come again.
      if (heading_.open) DecideRoutine(false);
      DropCandidates();
      section_ = Section::Field;
      phase_ = Phase::Start;
      Use(event, index, word);
      return;
    }
    if (word == Word::Operator) {
      // OPERATOR is no reserved word in DELPHI: "class operator Add".
      Use(event, index, word);
      return BeginHeading(DeclKind::Operator);
    }
  }
  switch (phase_) {
    case Phase::UnitName:
      if (candidates_.empty() && !unitNameDone_) {
        // The name is gathered apart from the candidate, because the parts behind dots arrive
        // later through ReadName.
        unitName_ = std::string(spelling);
        AddCandidate(event, index, spelling);
        return;
      }
      break;
    case Phase::HeadName:
      if (candidates_.empty()) {
        AddCandidate(event, index, spelling);
        return;
      }
      break;
    case Phase::PropName:
      Declare(event, index, spelling, DeclKind::Property);
      if (listening_) heading_.propertyPath = NewPath(PathOf(Current().pathId) + "." + std::string(spelling));
      propertyName_ = true;
      phase_ = Phase::Rest;
      return;
    case Phase::Enum:
      if (IsIdentifier(spelling)) {
        // A member is declared in the scope around the enumeration, so it can be used plainly. The
        // type's own table, filled below, serves the qualified form such as TColor.Red.
        int32_t member = Declare(event, index, spelling, DeclKind::EnumMember);
        if (enumDecl_ >= 0) {
          int32_t id = info_[static_cast<size_t>(enumDecl_)].enumeration;
          enums_[static_cast<size_t>(id)].emplace(index, member);
        }
        return;
      }
      break;
    case Phase::TypeParams:
      if (IsIdentifier(spelling)) {
        // The parameter is left unbound at first. OpenStructure binds it for the length of the
        // structure; where no structure follows, RestSymbol forgets it at the semicolon.
        int32_t param = Declare(event, index, spelling, DeclKind::TypeParameter, false);
        if (param >= 0) typeParams_.push_back(param);
        if (param >= 0 && structureName_ >= 0) {
          // It belongs to its type.
          Declaration& d = decls_[static_cast<size_t>(param)];
          const Declaration& type = decls_[static_cast<size_t>(structureName_)];
          d.scope += "." + type.name;
          d.owner = OwnerKind::Structure;
          d.ownerName = Current().kind == OwnerKind::Structure
                            ? structures_[static_cast<size_t>(Current().structure)].innerPath + "." + type.name
                            : type.name;
        }
        return;
      }
      break;
    case Phase::Start:
    case Phase::Names:
    case Phase::Params:
      // These words stand before a name, as in "out Value: Byte". As candidates they would be
      // declared together with it.
      if (word == Word::Generic || word == Word::Modifier) break;
      // Kept for the next section word. Without it, the VAR behind "procedure P; forward;" would
      // be taken for P's own section and P would be given a body.
      if (heading_.open && (word == Word::Forward || word == Word::External)) heading_.noBody = true;
      // A label is declared at once, as no colon or equals sign closes its list. Its spelling is
      // not tested, because a label may be a number.
      if (section_ == Section::Label && phase_ != Phase::Params) {
        Declare(event, index, spelling, DeclKind::Label);
        return;
      }
      // The comparison depends on the order of Section's enumerators: those from Type onwards are
      // read as sections whose names may be declarations.
      if ((phase_ == Phase::Params || section_ >= Section::Type) && IsIdentifier(spelling)) {
        // A name behind a name without a comma was a directive or a visibility word.
        if (!candidates_.empty() && !behindComma_) DropCandidates();
        AddCandidate(event, index, spelling);
        if (phase_ == Phase::Start) phase_ = Phase::Names;
        return;
      }
      if (unitListener_ != nullptr && usesClause_ && section_ == Section::Uses) {
        BeginUsedUnit(spelling, events_[event].at);
      }
      break;
    case Phase::HeadRest:
      if (heading_.kind == DeclKind::Operator && !behindColon_ && IsIdentifier(spelling)) {
        AddCandidate(event, index, spelling);
        return;
      }
      break;
    default:
      break;
  }
  if (ancestorNext_) {
    // Only the first name in the brackets is taken for the ancestor; the ones behind it, such as
    // interfaces, are plain uses.
    ancestorNext_ = false;
    Use(event, index, word);
    ancestorDecl_ = ResolvePlain(index, word);
    return;
  }
  Use(event, index, word);
}

void DeclarationReader::AddCandidate(size_t event, int32_t index, std::string_view spelling) {
  // No list of names declares that many: the names before are taken for uses, so that a
  // source of names without a colon is read in bounded memory.
  if (candidates_.size() >= kMostCandidates) [[unlikely]] {
    DropCandidates();
    // Events are thrown away only with no heading open, since heading_ holds positions in events_.
    // The candidates' positions are gone already through DropCandidates, and the new name gets its
    // position after the removal.
    if (!heading_.open) event = ForgetEventsBefore(event);
  }
  candidates_.push_back(Candidate{event, index, listening_ ? std::string(spelling) : std::string()});
}

// Gives back the position of the event afterwards: 0 when all before it were told and removed, or
// the old position when an undecided one holds them.
size_t DeclarationReader::ForgetEventsBefore(size_t event) {
  // The names before `event` are decided: once told they are needed no more.
  bool telling = listening_ || awaited_ != nullptr;
  while (firstWaiting_ < event && events_[firstWaiting_].decided) {
    if (telling) Tell(events_[firstWaiting_]);
    ++firstWaiting_;
  }
  if (firstWaiting_ < event) return event;
  events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(event));
  firstWaiting_ = 0;
  return 0;
}

// Turns the waiting names into uses, in the order they were read. They are resolved with the
// bindings of this moment, so callers have to choose whether to drop them before or after a scope
// closes.
void DeclarationReader::DropCandidates() {
  for (const Candidate& c : candidates_) Use(c.event, c.index, WordOf(c.index));
  candidates_.clear();
}

void DeclarationReader::DeclareCandidates(DeclKind kind) {
  // A type has one name: whatever stood before it was no declaration.
  if (kind == DeclKind::Type && candidates_.size() > 1) {
    // The last name is taken out first, so that DropCandidates settles only the ones before it as
    // uses.
    Candidate last = std::move(candidates_.back());
    candidates_.pop_back();
    DropCandidates();
    candidates_.push_back(std::move(last));
  }
  // Parameters of a property or a procedural type open no routine scope. They are declared without
  // a binding, so they hide nothing in the scope around, and are moved to the path kept in
  // propertyPath.
  bool property = heading_.property && kind == DeclKind::Parameter;
  for (const Candidate& c : candidates_) {
    int32_t decl = Declare(c.event, c.index, c.spelling, kind, !property);
    if (property && decl >= 0) {
      Declaration& d = decls_[static_cast<size_t>(decl)];
      d.scope = PathOf(heading_.propertyPath);
      d.owner = OwnerKind::Routine;
      d.ownerName = d.scope;
    }
    // A record, an enumeration or type parameters may follow, and they attach to this declaration.
    // For a list such as "A, B: record" it is the last name, B.
    structureName_ = decl;
  }
  candidates_.clear();
}

// Records a declaration and returns its id, or -1 when nobody listens, so callers have to test the
// result before using it as an index. With bind false the name is recorded but can't yet be found
// as a plain use.
int32_t DeclarationReader::Declare(size_t event, int32_t index, std::string_view spelling, DeclKind kind,
                                   bool bind) {
  Event& e = events_[event];
  e.decided = true;
  e.ref->mark = RefMark::Declared;
  // Nobody told: the mark is all a declaration makes.
  if (!listening_) return -1;
  const Scope& scope = Current();
  Declaration d;
  d.name = std::string(spelling);
  d.kind = kind;
  d.scope = PathOf(scope.pathId);
  d.file = e.at.file;
  d.line = e.at.line;
  d.column = e.at.column;
  d.implementation = implementation_;
  d.owner = scope.kind;
  if (scope.kind == OwnerKind::Structure) d.ownerName = structures_[static_cast<size_t>(scope.structure)].innerPath;
  if (scope.kind == OwnerKind::Routine) d.ownerName = d.scope;
  auto id = static_cast<int32_t>(decls_.size());
  decls_.push_back(std::move(d));
  // decls_ and info_ grow together, so one id is the position in both.
  info_.push_back(DeclInfo{index, scope.id});
  if (scope.kind == OwnerKind::Structure) {
    Structure& s = structures_[static_cast<size_t>(scope.structure)];
    // The first declaration of a name stays in the table; an overload is recorded in decls_ but
    // not listed as a second member.
    if (s.byName.emplace(index, id).second) s.members.push_back(id);
  }
  // Names of the unit's own scope are kept apart from the bindings, so that Unit.Name finds them
  // even where a local name hides them.
  if (scopes_.size() == 1) unitNames_.emplace(index, id);
  if (bind) Bind(index, id);
  e.declares = id;
  return id;
}

void DeclarationReader::Bind(int32_t index, int32_t decl) {
  int32_t before = Top(index);
  // An overloaded routine resolves to its first declaration.
  if (before >= 0 && info_[static_cast<size_t>(before)].scopeId == info_[static_cast<size_t>(decl)].scopeId) return;
  // Top has already made the slot, so the table may be written directly. The former value goes to
  // restore_ for Unbind to put back.
  restore_.emplace_back(index, before);
  top_[static_cast<size_t>(index)] = decl;
}

int32_t DeclarationReader::ResolvePlain(int32_t index, Word word) const {
  // A record's fields may hide any name inside a WITH statement.
  if (withCount_ > 0) return -1;
  auto slot = static_cast<size_t>(index);
  int32_t bound = slot < top_.size() ? top_[slot] : -1;
  if (word == Word::Result) {
    const Scope* routine = InnermostRoutine();
    // In a function RESULT stands for the function itself, ahead of a field or unit variable of
    // that name. Only a declaration owned by a routine, such as a local variable called Result,
    // goes first.
    if (routine != nullptr && routine->function &&
        (bound < 0 || decls_[static_cast<size_t>(bound)].owner != OwnerKind::Routine)) {
      return routine->routine;
    }
  }
  return bound;
}

int32_t DeclarationReader::ResolveMember(Qualifier qualifier, int32_t index) const {
  switch (qualifier.kind) {
    case QualifierKind::None:
      return -1;
    case QualifierKind::Unit: {
      auto found = unitNames_.find(index);
      return found == unitNames_.end() ? -1 : found->second;
    }
    case QualifierKind::Enumeration: {
      const auto& members = enums_[static_cast<size_t>(qualifier.id)];
      auto found = members.find(index);
      return found == members.end() ? -1 : found->second;
    }
    case QualifierKind::Structure:
      break;
  }
  // The structure's own members are searched before those of its ancestors, so the nearest
  // declaration is found. The limit on steps ends the search when the ancestors form a circle.
  int32_t s = qualifier.id;
  for (int step = 0; s >= 0 && step < kLongestAncestry; ++step) {
    const Structure& structure = structures_[static_cast<size_t>(s)];
    auto found = structure.byName.find(index);
    if (found != structure.byName.end()) return found->second;
    s = structure.ancestor;
  }
  return -1;
}

DeclarationReader::Qualifier DeclarationReader::QualifierOf(int32_t decl) const {
  // This test has to come first, since unitDecl_ is itself -1 when nobody listens and would match
  // an unresolved name.
  if (decl < 0) return {};
  if (decl == unitDecl_) return Qualifier{.kind = QualifierKind::Unit, .id = 0};
  const DeclInfo& info = info_[static_cast<size_t>(decl)];
  DeclKind kind = decls_[static_cast<size_t>(decl)].kind;
  // Only the unit and types can stand before a dot here. The type of a variable is not followed,
  // so its members remain without a target.
  if (kind != DeclKind::Type) return {};
  if (info.structure >= 0) return Qualifier{.kind = QualifierKind::Structure, .id = info.structure};
  if (info.enumeration >= 0) return Qualifier{.kind = QualifierKind::Enumeration, .id = info.enumeration};
  return {};
}

DeclarationReader::Qualifier DeclarationReader::SelfQualifier() const {
  for (size_t i = scopes_.size(); i-- > 0;) {
    const Scope& scope = scopes_[i];
    // Routines without a structure are passed over, so a procedure nested in a method still gets
    // the Self of that method.
    if (scope.kind == OwnerKind::Routine && scope.structure >= 0) {
      return Qualifier{.kind = QualifierKind::Structure, .id = scope.structure};
    }
  }
  return {};
}

// ---- routines ----------------------------------------------------------------------------

void DeclarationReader::BeginHeading(DeclKind kind) {
  DropCandidates();
  usesClause_ = false;
  // Everything known of the former heading is dropped, its qualifiers and noBody included, so
  // nothing of it reaches the new one.
  heading_ = Heading{};
  heading_.kind = kind;
  phase_ = Phase::HeadName;
}

bool DeclarationReader::BodyPossible() const {
  // An interface holds headings only. A program has no such section and passes this test.
  if (interfaceSection_ && !implementation_) return false;
  // The scope below the routine's own.
  return scopes_.size() < 2 || scopes_[scopes_.size() - 2].kind != OwnerKind::Structure;
}

// Called at the symbol that ends a heading's name. It declares the routine and opens its scope,
// even when no name was found, because DecideRoutine pops a scope for each open heading.
void DeclarationReader::EndHeadingName() {
  int32_t decl = -1;
  std::string path = listening_ ? PathOf(Current().pathId) : std::string();
  int32_t structure = -1;
  if (!candidates_.empty()) {
    Candidate c = std::move(candidates_.back());
    candidates_.clear();
    // Only unqualified routines at unit level are noted; CloseHeadingsBefore uses them to
    // recognize their bodies behind IMPLEMENTATION.
    if (heading_.qualifiers.empty() && !implementation_ && scopes_.size() == 1) interfaceRoutines_.insert(c.index);
    CloseHeadingsBefore(c.index);
    if (listening_) {
      path = PathOf(Current().pathId);
      // Closing scopes may have changed the current path, so the events from the routine's name
      // onwards are given the new one.
      for (size_t i = c.event; i < events_.size(); ++i) events_[i].pathId = Current().pathId;
    }
    if (heading_.qualifiers.empty()) {
      // Declared while the scope around is still on top, so the name remains bound after the
      // routine's own scope has closed.
      decl = Declare(c.event, c.index, c.spelling, heading_.kind);
    } else {
      // A method body: declared in its structure, whatever its place in the file.
      decl = Declare(c.event, c.index, c.spelling, heading_.kind, false);
      if (decl >= 0) {
        const std::string& unit = PathOf(0);
        path = unit.empty() ? heading_.qualifiers : unit + "." + heading_.qualifiers;
        Declaration& d = decls_[static_cast<size_t>(decl)];
        d.scope = path;
        d.owner = OwnerKind::Structure;
        d.ownerName = heading_.qualifiers;
      }
      if (decl >= 0 && heading_.owner.kind == QualifierKind::Structure) {
        structure = heading_.owner.id;
        Structure& s = structures_[static_cast<size_t>(structure)];
        // With the structure's scope id the method counts as declared inside it, and Bind treats
        // it as an overload of a member with the same name.
        info_[static_cast<size_t>(decl)].scopeId = s.scopeId;
        // A method listed in its class keeps that first declaration as the member; the one read
        // here is entered only when the name is new to the structure.
        if (s.byName.emplace(c.index, decl).second) s.members.push_back(decl);
      }
    }
    if (listening_) {
      path += ".";
      path += c.spelling;
    }
    // Told once its body is known.
    if (decl >= 0) events_[c.event].decided = false;
    heading_.event = c.event;
  }
  heading_.decl = decl;
  heading_.open = true;
  bool function = heading_.kind == DeclKind::Function || heading_.kind == DeclKind::Operator;
  int32_t pathId = listening_ ? NewPath(std::move(path)) : 0;
  // The section and bracket level in force around the heading are saved with the scope, and
  // CloseScope brings them back after the body.
  scopes_.push_back(Scope{OwnerKind::Routine, nextScopeId_++, pathId, structure, restore_.size(),
                          depth_, false, decl, function, section_, declParen_});
  // Bound after the routine's scope was pushed, so the members are visible in the body by their
  // plain names and are unbound at its end.
  if (structure >= 0) BindMembers(structure);
}

// Ends routines whose body hasn't begun when the next heading can't belong inside them. If the
// interface lists B, then "procedure A; procedure B;" in the implementation gives two routines of
// the unit, not a B nested in A. The second condition bounds the nesting at kMostRoutineNesting.
void DeclarationReader::CloseHeadingsBefore(int32_t index) {
  bool unitLevel = implementation_ && heading_.qualifiers.empty() && interfaceRoutines_.contains(index);
  size_t routines = static_cast<size_t>(
      std::count_if(scopes_.begin(), scopes_.end(), [](const Scope& s) { return s.kind == OwnerKind::Routine; }));
  // As a forward heading closes: the section read behind it goes on around it.
  while (scopes_.size() > 1 && Current().kind == OwnerKind::Routine && !Current().bodyBegun &&
         (unitLevel || routines >= kMostRoutineNesting)) {
    PopScope();
    --routines;
  }
}

void DeclarationReader::BindMembers(int32_t structure) {
  // The fixed length also ends the walk when the ancestors form a circle.
  std::array<int32_t, kLongestAncestry> chain{};
  size_t count = 0;
  for (int32_t s = structure; s >= 0 && count < chain.size(); s = structures_[static_cast<size_t>(s)].ancestor) {
    chain[count++] = s;
  }
  // The farthest ancestor first: a nearer structure's member hides it.
  while (count-- > 0) {
    for (int32_t member : structures_[static_cast<size_t>(chain[count])].members) {
      // Bind refuses a second binding only within one scope id. As structures have ids of their
      // own, the nearer member replaces the farther one.
      Bind(info_[static_cast<size_t>(member)].index, member);
    }
  }
}

// Settles the open heading, which lets its event be told. With a body the routine's scope stays
// open for local declarations and statements; without one it is popped here, and the section being
// read is left as it is.
void DeclarationReader::DecideRoutine(bool body) {
  heading_.open = false;
  if (heading_.decl >= 0) {
    decls_[static_cast<size_t>(heading_.decl)].body = body;
    events_[heading_.event].decided = true;
  }
  if (body) return;
  // Its directives stand in the scope around it.
  int32_t outer = scopes_.size() > 1 ? scopes_[scopes_.size() - 2].pathId : 0;
  for (size_t i = heading_.endEvent; i < events_.size(); ++i) events_[i].pathId = outer;
  PopScope();
}

// ---- words and symbols ------------------------------------------------------------------

void DeclarationReader::ReadWord(int32_t index, BlockPlace before, BlockPlace after) {
  // The word is handled between its two positions. BEGIN settles the heading before the deeper
  // block is entered, and END is read inside its structure before that closes.
  Follow(before);
  Word word = WordOf(index);
  firstToken_ = false;
  afterDot_ = false;
  prevDot_ = false;
  behindComma_ = false;
  behindEqual_ = false;
  behindColon_ = false;
  propertyName_ = false;
  procedureType_ = false;
  lastQualifier_ = word == Word::Self ? SelfQualifier() : Qualifier{};
  if (before.statements) {
    StatementWord(word, before);
  } else {
    DeclarativeWord(word);
  }
  Follow(after);
  Flush();
}

void DeclarationReader::StatementWord(Word word, BlockPlace before) {
  // In "for var X in List" the name has to survive up to IN, which declares it.
  if (!candidates_.empty() && !(inlineDecl_ && word == Word::In)) DropCandidates();
  switch (word) {
    case Word::Var:
    case Word::Const:
      inlineDecl_ = true;
      inlineTyped_ = false;
      break;
    case Word::In:
      if (inlineDecl_) DeclareCandidates(DeclKind::Var);
      inlineDecl_ = false;
      break;
    case Word::On:
      onName_ = true;
      break;
    case Word::With:
      // The scope is entered here but waits for its DO. Names between the two words are still
      // resolved as usual, because withCount_ rises only at DO.
      if (listening_) statementScopes_.push_back(StatementScope{true, restore_.size()});
      break;
    case Word::Do:
      for (size_t i = statementScopes_.size(); i-- > 0;) {
        StatementScope& scope = statementScopes_[i];
        // The DO belongs to the innermost scope still waiting. A DO of WHILE or FOR finds none
        // waiting and changes nothing.
        if (scope.depth >= 0) continue;
        scope.depth = before.depth;
        if (scope.with) ++withCount_;
        break;
      }
      break;
    case Word::Ends:
      EndStatements(before);
      break;
    case Word::Inherited:
      inherited_ = true;
      break;
    default:
      break;
  }
}

// Closes the scopes of statements that end at this depth. With a DO at depth 1, a semicolon at
// depth 2 lies inside the statement and leaves it open, while one at depth 1 ends it. A scope
// still waiting for its DO stops the loop.
void DeclarationReader::EndStatements(BlockPlace where) {
  while (!statementScopes_.empty()) {
    const StatementScope& scope = statementScopes_.back();
    if (scope.depth < 0 || where.depth > scope.depth) return;
    Unbind(scope.restoreMark);
    if (scope.with) --withCount_;
    statementScopes_.pop_back();
  }
}

// Names the words that can follow a heading as part of its routine: local sections, nested
// routines and the code itself. With another word in that place the heading stands alone.
bool DeclarationReader::BeginsBody(Word word) {
  switch (word) {
    case Word::Type:
    case Word::Const:
    case Word::Var:
    case Word::Label:
    case Word::Procedure:
    case Word::Function:
    case Word::Constructor:
    case Word::Destructor:
    case Word::Operator:
    case Word::Begin:
    case Word::Asm:
      return true;
    default:
      return false;
  }
}

void DeclarationReader::DeclarativeWord(Word word) {
  // INLINE, a reserved word, is a routine's directive as VIRTUAL is: the heading goes on.
  if (word == Word::Directive && heading_.open) return;
  bool declarationStart = phase_ == Phase::Start || phase_ == Phase::Names;
  if (declarationStart) {
    // CLASS may be a mere prefix, as in "class function", so it decides nothing; the word behind
    // it does.
    if (word != Word::Class) DropCandidates();
    // In "procedure P; var X: Byte;" the VAR gives P a body where one is possible. In an interface
    // or inside a structure the same word belongs to the scope around.
    if (heading_.open && word != Word::Class) DecideRoutine(BodyPossible() && !heading_.noBody && BeginsBody(word));
  }
  switch (word) {
    case Word::Program:
    case Word::Unit:
    case Word::Library:
      unitKind_ = word == Word::Program ? DeclKind::Program : word == Word::Unit ? DeclKind::Unit : DeclKind::Library;
      if (!unitNameDone_) phase_ = Phase::UnitName;
      return;
    case Word::Procedure:
    case Word::Function:
    case Word::Constructor:
    case Word::Destructor:
    case Word::Operator:
      if (declarationStart) BeginHeading(RoutineKind(word));
      // Behind an equals sign or colon the word names a procedural type, and a "(" directly behind
      // it opens that type's parameters. After BeginHeading the phase is HeadName, so the flag
      // stays false.
      procedureType_ = phase_ == Phase::Rest;
      return;
    case Word::Property:
      if (declarationStart) phase_ = Phase::PropName;
      return;
    case Word::Class:
    case Word::Structure:
      // Remembered so that a "(" directly behind the word is read as the list of ancestors.
      if (phase_ == Phase::Rest) structureWord_ = true;
      return;
    case Word::Interface:
      // In the rest of a declaration INTERFACE is a type like CLASS; at unit level it begins the
      // interface section.
      if (phase_ == Phase::Rest) {
        structureWord_ = true;
      } else if (scopes_.size() == 1 && !implementation_) {
        interfaceSection_ = true;
        section_ = Section::None;
      }
      return;
    case Word::Implementation:
      implementation_ = true;
      if (heading_.open) DecideRoutine(false);
      while (scopes_.size() > 1) CloseScope();
      section_ = Section::None;
      phase_ = Phase::Start;
      // No bracket reaches across this word, so one left open in the interface must not count in
      // the implementation.
      paren_ = 0;
      declParen_ = 0;
      return;
    case Word::Case:
      if (declarationStart && section_ == Section::Field) {
        // In "case Kind: Byte of" the tag Kind is read as a field, hence the return to Start. In
        // "case Byte of" no colon comes, and the name ends up as a use.
        variantParen_ = paren_;
        phase_ = Phase::Start;
      }
      return;
    case Word::Of:
      // The bracket level tells this OF from that of an array or set inside a variant, which
      // stands at least one level deeper.
      if (section_ == Section::Field && variantParen_ >= 0 && paren_ == variantParen_) {
        DropCandidates();
        phase_ = Phase::Variant;
      }
      return;
    default:
      break;
  }
  if (declarationStart) SectionWord(word);
}

DeclKind DeclarationReader::RoutineKind(Word word) {
  switch (word) {
    case Word::Function:
      return DeclKind::Function;
    case Word::Constructor:
      return DeclKind::Constructor;
    case Word::Destructor:
      return DeclKind::Destructor;
    case Word::Operator:
      return DeclKind::Operator;
    default:
      return DeclKind::Procedure;
  }
}

void DeclarationReader::SectionWord(Word word) {
  // The words that begin a section, and the section they begin.
  static constexpr std::array<std::pair<Word, Section>, 9> kSections = {{
      {Word::Uses, Section::Uses}, {Word::Exports, Section::Exports}, {Word::Type, Section::Type},
      {Word::Const, Section::Const}, {Word::ResourceString, Section::Const}, {Word::Var, Section::Var},
      {Word::Label, Section::Label}, {Word::Initialization, Section::None}, {Word::Begin, Section::None},
  }};
  const auto* found = std::find_if(kSections.begin(), kSections.end(), [word](const auto& s) { return s.first == word; });
  if (found == kSections.end()) return;
  bool structure = Current().kind == OwnerKind::Structure;
  // A structure's VAR, CLASS VAR among them, declares fields.
  Section section = structure && found->second == Section::Var ? Section::Field : found->second;
  section_ = section;
  usesClause_ = section == Section::Uses;
  phase_ = Phase::Start;
  // Outside a structure no bracket can be open at a section word, so a stray one is forgotten. A
  // structure may itself stand in brackets, as in a variant, and keeps the count.
  if (!structure) paren_ = 0;
  declParen_ = paren_;
}

void DeclarationReader::ReadSymbol(Symbol symbol, BlockPlace where) {
  Follow(where);
  firstToken_ = false;
  bool dot = symbol == Symbol::Dot;
  // Two dots in a row are a range. The second one clears afterDot_, so High in "Low..High" is
  // resolved as a plain name and not as a member of Low.
  bool range = dot && prevDot_;
  afterDot_ = dot && !range;
  prevDot_ = dot && !range;
  // Kept apart, as lastQualifier_ may change before the member's name is read.
  if (afterDot_) dotQualifier_ = lastQualifier_;
  // Brackets count outside statements only, where declarations stand.
  if (!where.statements) {
    // Counted before the symbol is handled: a handler finds its own "(" included in paren_ and its
    // own ")" already taken off. The comparisons with enumParen_, variantParen_ and 0 depend on
    // this.
    if (symbol == Symbol::OpenRound || symbol == Symbol::OpenSquare) ++paren_;
    if ((symbol == Symbol::CloseRound || symbol == Symbol::CloseSquare) && paren_ > 0) --paren_;
  }
  if (where.statements) {
    StatementSymbol(symbol, where);
  } else {
    DeclarativeSymbol(symbol);
  }
  // Set after the handlers have run, since RestSymbol still needs to know what stood before its
  // "(".
  behindComma_ = symbol == Symbol::Comma;
  behindEqual_ = symbol == Symbol::Equal;
  behindColon_ = symbol == Symbol::Colon;
  // The link to the name before is broken, so in "List[I].Name" the dot gets no qualifier and Name
  // is left without a target.
  if (!dot) lastQualifier_ = {};
  if (symbol != Symbol::OpenRound) structureWord_ = false;
  procedureType_ = false;
  propertyName_ = false;
  Flush();
}

void DeclarationReader::StatementSymbol(Symbol symbol, BlockPlace where) {
  if (inlineDecl_) return InlineSymbol(symbol);
  if (symbol == Symbol::Colon && !candidates_.empty()) {
    // The name of "on E: EError do" is bound up to the end of its handler.
    if (listening_) statementScopes_.push_back(StatementScope{false, restore_.size()});
    // The mark was taken before the name is bound, so EndStatements removes the binding. The scope
    // gets its depth from the DO that follows.
    return DeclareCandidates(DeclKind::Var);
  }
  DropCandidates();
  if (symbol == Symbol::Semicolon) EndStatements(where);
}

// Declares the names of an inline VAR or CONST at the first symbol that ends their list. Once
// typed, further names are uses up to the assignment or semicolon: in "var X: Byte := N" the colon
// declares X, and the assignment finds no candidate left.
void DeclarationReader::InlineSymbol(Symbol symbol) {
  switch (symbol) {
    case Symbol::Comma:
      return;
    case Symbol::Colon:
    case Symbol::Equal:
      DeclareCandidates(DeclKind::Var);
      inlineTyped_ = true;
      return;
    case Symbol::Assign:
      DeclareCandidates(DeclKind::Var);
      inlineDecl_ = false;
      return;
    case Symbol::Semicolon:
      DropCandidates();
      inlineDecl_ = false;
      return;
    default:
      if (!inlineTyped_) DropCandidates();
      return;
  }
}

void DeclarationReader::DeclarativeSymbol(Symbol symbol) {
  switch (phase_) {
    case Phase::UnitName:
      // The bracket is that of "program P(Input, Output);".
      if ((symbol == Symbol::Semicolon || symbol == Symbol::OpenRound) && !candidates_.empty()) {
        Candidate c = std::move(candidates_.back());
        candidates_.clear();
        // Declared while path 0 is still empty, so the unit's own scope has no name. Scopes opened
        // later start their paths with the unit's name.
        unitDecl_ = Declare(c.event, c.index, unitName_, unitKind_);
        paths_[0] = unitName_;
        unitNameDone_ = true;
        phase_ = Phase::Start;
        section_ = Section::None;
      }
      return;
    case Phase::HeadName:
    case Phase::HeadGeneric:
      return HeadingSymbol(symbol);
    case Phase::Params:
    case Phase::ParamRest:
      return ParamSymbol(symbol);
    case Phase::HeadRest:
      if (symbol == Symbol::Colon) {
        // The named result of "operator + (A, B: T) R: T".
        DeclareCandidates(DeclKind::Var);
        phase_ = Phase::Rest;
      } else if (symbol == Symbol::Semicolon) {
        EndHeading();
      }
      return;
    case Phase::PropName:
      phase_ = Phase::Rest;
      return RestSymbol(symbol);
    case Phase::Enum:
    case Phase::EnumValue:
      // Only symbols at the enumeration's own level count. In "(A = F(1, 2), B)" enumParen_ is 1
      // and the comma inside F stands at level 2, so the next member begins at the comma before B.
      if (paren_ < enumParen_) {
        phase_ = Phase::Rest;
      } else if (symbol == Symbol::Equal && paren_ == enumParen_) {
        phase_ = Phase::EnumValue;
      } else if (symbol == Symbol::Comma && paren_ == enumParen_) {
        phase_ = Phase::Enum;
      }
      return;
    case Phase::TypeParams:
    case Phase::TypeParamRest:
      // Names behind the colon are constraints and so uses; a semicolon brings parameters again,
      // and ">" leads to the equals sign of the type.
      if (symbol == Symbol::Colon) phase_ = Phase::TypeParamRest;
      if (symbol == Symbol::Semicolon) phase_ = Phase::TypeParams;
      if (symbol == Symbol::Greater) phase_ = Phase::TypeEqual;
      return;
    case Phase::TypeEqual:
      if (symbol == Symbol::Equal) phase_ = Phase::Rest;
      return;
    case Phase::Variant:
      // The labels of a variant are passed over until its own bracket. For "1: (A: Byte; B: Word)"
      // at level 0, the "(" gives level 1; declParen_ becomes 1, so the semicolon behind Byte ends
      // a field.
      if (symbol == Symbol::OpenRound && paren_ == variantParen_ + 1) {
        phase_ = Phase::Start;
        declParen_ = paren_;
      }
      return;
    case Phase::Start:
    case Phase::Names:
      return StartSymbol(symbol);
    case Phase::Rest:
      return RestSymbol(symbol);
  }
}

// Reads the symbols between a heading's word and the end of its name. The candidate is held until
// it is clear whether it is the routine's own name or, with a dot behind it, a structure's.
void DeclarationReader::HeadingSymbol(Symbol symbol) {
  if (phase_ == Phase::HeadGeneric) {
    if (symbol == Symbol::Greater) phase_ = Phase::HeadName;
    return;
  }
  switch (symbol) {
    case Symbol::Dot:
      if (!candidates_.empty()) {
        // The part before the dot is a structure's name, a use.
        Candidate c = std::move(candidates_.back());
        candidates_.clear();
        Event& e = events_[c.event];
        bool first = heading_.qualifiers.empty();
        CrossLookup outer = heading_.owner.lookup;
        // The first part is looked up as a plain name, each later one as a member of the part
        // before, so TOuter.TInner.Run reaches the inner structure.
        e.target = first ? ResolvePlain(c.index, WordOf(c.index)) : ResolveMember(heading_.owner, c.index);
        e.decided = true;
        heading_.owner = QualifierOf(e.target);
        if (listening_) {
          e.lookup = !first            ? MemberLookup(outer, e.target)
                     : e.target < 0 ? PlainLookup(c.index, WordOf(c.index))
                                    : CrossLookup::None;
          heading_.owner.lookup = e.lookup;
        }
        if (!heading_.qualifiers.empty()) heading_.qualifiers += ".";
        // Nobody told, the structure's name is only known to be there.
        heading_.qualifiers += listening_ ? std::string_view(c.spelling) : std::string_view(".");
      }
      afterDot_ = false;
      return;
    case Symbol::Less:
      // With no name before it, "<" is the operator being declared and not the start of type
      // parameters.
      if (!candidates_.empty()) phase_ = Phase::HeadGeneric;
      return;
    case Symbol::OpenRound:
      EndHeadingName();
      phase_ = Phase::Params;
      return;
    case Symbol::Colon:
      EndHeadingName();
      phase_ = Phase::Rest;
      return;
    case Symbol::Semicolon:
      EndHeadingName();
      return EndHeading();
    default:
      return;
  }
}

void DeclarationReader::EndHeading() {
  phase_ = Phase::Start;
  // The heading stays open, because only what follows shows whether there is a body. This position
  // marks the first event behind it, from which DecideRoutine moves directives to the scope
  // around.
  heading_.endEvent = events_.size();
}

void DeclarationReader::OpenInnerParams() {
  // A parameter list counts its brackets from its own "(", which a variant's brackets may
  // hold: the brackets around are given back at its ")".
  heading_.property = true;
  // With the list's own bracket counted in a variant, paren_ is 2 here and the base becomes 1. The
  // list then counts from 1, reaches 0 at its closing bracket, and ParamSymbol adds the 1 back.
  paramsBase_ = paren_ - 1;
  paren_ = 1;
  phase_ = Phase::Params;
}

void DeclarationReader::ParamSymbol(Symbol symbol) {
  bool closed = paren_ == 0 && (symbol == Symbol::CloseRound || symbol == Symbol::CloseSquare);
  if (phase_ == Phase::Params) {
    // Parameters need no type: in "(var Buf)" the closing bracket declares Buf, just as a
    // semicolon or colon would.
    if (symbol == Symbol::Colon || symbol == Symbol::Semicolon || closed) {
      DeclareCandidates(DeclKind::Parameter);
      if (symbol == Symbol::Colon) phase_ = Phase::ParamRest;
    } else if (symbol != Symbol::Comma) {
      DropCandidates();
    }
  } else if (symbol == Symbol::Semicolon && paren_ == 1) {
    phase_ = Phase::Params;
  }
  if (closed) {
    phase_ = heading_.property ? Phase::Rest : Phase::HeadRest;
    if (heading_.property) paren_ += paramsBase_;
    heading_.property = false;
  }
}

void DeclarationReader::StartSymbol(Symbol symbol) {
  switch (symbol) {
    case Symbol::Comma:
      return;
    case Symbol::Equal:
      // "Name =" behind a heading is the section around it going on: no body follows.
      if (heading_.open) DecideRoutine(false);
      if (section_ == Section::Type || section_ == Section::Const) {
        DeclareCandidates(section_ == Section::Type ? DeclKind::Type : DeclKind::Const);
      } else {
        DropCandidates();
      }
      phase_ = Phase::Rest;
      return;
    case Symbol::Colon: {
      if (heading_.open) DecideRoutine(false);
      if (section_ == Section::Var || section_ == Section::Field || section_ == Section::Const) {
        // A typed constant such as "X: Byte = 5" is declared here at its colon. The equals sign
        // then comes in the phase Rest and declares nothing again.
        DeclareCandidates(section_ == Section::Var ? DeclKind::Var
                          : section_ == Section::Const ? DeclKind::Const
                                                       : DeclKind::Field);
      } else {
        DropCandidates();
      }
      phase_ = Phase::Rest;
      return;
    }
    case Symbol::Less:
      if (section_ == Section::Type && !candidates_.empty()) {
        if (heading_.open) DecideRoutine(false);
        DeclareCandidates(DeclKind::Type);
        phase_ = Phase::TypeParams;
        return;
      }
      break;
    default:
      break;
  }
  DropCandidates();
  RestSymbol(symbol);
  if (symbol == Symbol::Semicolon) {
    // RestSymbol goes back to Start only at the declaration's bracket level; with no declaration
    // under way the semicolon does so at any level.
    phase_ = Phase::Start;
    usesClause_ = false;
  }
}

void DeclarationReader::RestSymbol(Symbol symbol) {
  switch (symbol) {
    case Symbol::Semicolon:
      // In a record constant "(X: 1; Y: 2)" the semicolon stands at level 1, above a declParen_ of
      // 0, so the declaration goes on.
      if (paren_ <= declParen_) {
        phase_ = Phase::Start;
        structureName_ = -1;
        ancestorDecl_ = -1;
        typeParams_.clear();
      }
      return;
    case Symbol::OpenRound:
      if (procedureType_) {
        // A procedural type's parameters belong to the type.
        OpenInnerParams();
        if (listening_) {
          const std::string& outer = PathOf(Current().pathId);
          // The parameters are placed under the type's name, as in Unit.TProc; without a name they
          // get the path of the scope around.
          heading_.propertyPath =
              structureName_ < 0 ? Current().pathId
                                 : NewPath(outer + "." + decls_[static_cast<size_t>(structureName_)].name);
        }
      } else if (structureWord_) {
        ancestorNext_ = true;
      } else if (behindEqual_ && section_ == Section::Type) {
        enumDecl_ = structureName_;
        if (enumDecl_ >= 0) {
          // The id is the position the next table will take, so it has to be read before the table
          // is added.
          info_[static_cast<size_t>(enumDecl_)].enumeration = static_cast<int32_t>(enums_.size());
          enums_.emplace_back();
        }
        enumParen_ = paren_;
        phase_ = Phase::Enum;
      } else if (behindColon_ && (section_ == Section::Var || section_ == Section::Field)) {
        // An enumeration written directly at a variable or field has no type name. Its members are
        // declared, but no table for qualified use is kept.
        enumDecl_ = -1;
        enumParen_ = paren_;
        phase_ = Phase::Enum;
      }
      return;
    case Symbol::OpenSquare:
      if (propertyName_) OpenInnerParams();
      return;
    case Symbol::CloseRound:
      // Behind a variant's closing bracket the labels of the next one may follow, so the names
      // there must not be read as fields.
      if (variantParen_ >= 0 && paren_ == variantParen_ && section_ == Section::Field) phase_ = Phase::Variant;
      return;
    default:
      return;
  }
}


// Tells the decided events from the front and stops at the first that still waits, which keeps the
// source order. Once all are told the list is emptied and positions start from 0 again.
void DeclarationReader::FlushAll() {
  UpdateQuick();
  if (awaited_ != nullptr && (!awaited_->refs.empty() || !candidates_.empty())) UpdateAwaited();
  while (firstWaiting_ < events_.size() && events_[firstWaiting_].decided) Tell(events_[firstWaiting_++]);
  if (firstWaiting_ == events_.size()) {
    events_.clear();
    firstWaiting_ = 0;
  }
}

void DeclarationReader::UpdateAwaited() {
  // Candidates are added one at a time behind the others, or let go all but the last: a
  // list that only grew takes the new ones, so that a long list of names costs no copy a
  // name.
  std::vector<FileRef*>& awaited = awaited_->refs;
  size_t before = awaited.size();
  size_t kept = before;
  // If the last awaited name still stands at the same place among the candidates, the list has
  // only grown. With three awaited and four candidates, just the fourth is added; otherwise the
  // list is built anew.
  bool grown = kept > 0 && kept <= candidates_.size() && awaited.back() == events_[candidates_[kept - 1].event].ref;
  if (!grown) {
    awaited.clear();
    kept = 0;
  }
  for (size_t i = kept; i < candidates_.size(); ++i) awaited.push_back(events_[candidates_[i].event].ref);
  if (!grown && before > 0) awaited_->OnLetGo();
}

// A declaration reaches its own listener before the facts of the same name are told. The facts
// carry a lookup only when the name neither declares anything nor was resolved in the file.
void DeclarationReader::Tell(const Event& event) {
  if (event.declares >= 0 && declarationListener_ != nullptr) {
    declarationListener_->OnDeclaration(decls_[static_cast<size_t>(event.declares)]);
  }
  if (factsListener_ == nullptr) return;
  bool resolved = event.declares >= 0 || event.target >= 0;
  factsListener_->OnNameFacts(NameFacts{event.ref, event.at.file, event.at.line, event.at.column, PathOf(event.pathId),
                                        event.declares >= 0 ? &decls_[static_cast<size_t>(event.declares)] : nullptr,
                                        event.target >= 0 ? &decls_[static_cast<size_t>(event.target)] : nullptr,
                                        event.index, resolved ? CrossLookup::None : event.lookup});
}

// True when nothing is pending and nobody listens, and the place is inside statements or in the
// rest of a declaration, where a name read next would be a use.
bool DeclarationReader::Quiet() const {
  return !listening_ && candidates_.empty() && !heading_.open && !onName_ && !inlineDecl_ && !afterDot_ &&
         (statements_ || phase_ == Phase::Rest);
}

// Settles what the end of the file leaves open. The heading is decided and the candidates become
// uses first; whatever still waits is then marked as decided, so that Flush can tell the remaining
// events.
void DeclarationReader::Finish() {
  TellUsedUnit();
  if (heading_.open) DecideRoutine(false);
  DropCandidates();
  for (size_t i = firstWaiting_; i < events_.size(); ++i) events_[i].decided = true;
  Flush();
}

}  // namespace vinta
