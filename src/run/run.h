#pragma once
// One run of the tool: the settings, the state, the table, the open files and the services
// of the machine they use. A test builds a fresh Run over memory files and a fake clock.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "country/case_tables.h"
#include "country/environment.h"
#include "country/file_exists.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/heap.h"
#include "platform/keyboard.h"
#include "platform/line_reader.h"
#include "platform/text_writer.h"
#include "run/declaration_listener.h"
#include "run/fault_listener.h"
#include "run/form_writer.h"
#include "run/include_bound.h"
#include "run/name_facts_listener.h"
#include "run/run_state.h"
#include "run/token_listener.h"
#include "run/unit_listener.h"
#include "symbols/index_source.h"
#include "symbols/name_table.h"
#include "symbols/symbol_table.h"

namespace vinta {

/// Where a run's line and page counters start: from 0, as the run counts them. A test
/// starts them near where narrower counters would wrap, which no source of its size reaches.
struct CounterStart {
  int64_t line = 0;
  int64_t page = 0;
};

/// What a run uses of the machine.
struct Services {
  Console& console;
  FileSystem& files;
  Clock& clock;
  Keyboard& keyboard;
  HeapBudget& heap;
  const CaseTables& tables;
  FileTester& tester;
  const Environment& environment;
  std::vector<std::string> arguments;
  /// The help pager; it returns when the user leaves it.
  std::function<void()> showHelp;
  /// Where "--version" writes.
  OutputChannel* standardOutput = nullptr;
  CounterStart counterStart = {};
  /// A new file system of the same machine, for a run on a thread of its own: a file system
  /// keeps what it found and is used by one thread at a time. None where runs share `files`.
  std::function<std::unique_ptr<FileSystem>()> newFileSystem = {};
};

class Run {
 public:
  explicit Run(Services& services)
      : sys(services), table(settings.trace, services.console, services.heap),
        names(services.console, services.heap) {}

  Console& console() { return sys.console; }
  /// What the run knows of its names: the table of its dialect.
  const IndexSource& Index() const {
    if (IsObjectPascal(settings.dialect)) return names;
    return table;
  }

  Services& sys;
  RunSettings settings;
  RunState state;
  SymbolTable table;
  /// The table of FPC and DELPHI, in place of `table`.
  NameTable names;
  std::unique_ptr<LineReader> sourceFile;
  std::unique_ptr<LineReader> includeFile;
  /// What is left of the run's bound on include files; a test may lower it.
  IncludeBound includeBound;
  std::unique_ptr<ListingTarget> listingTarget;
  std::unique_ptr<TextWriter> listing;
  /// Told of every token when set.
  TokenListener* tokenListener = nullptr;
  /// Told of every declaration in FPC and DELPHI when set.
  DeclarationListener* declarationListener = nullptr;
  /// Told, in FPC and DELPHI when set, what each name is: its scope, what it declares and
  /// what a use resolves to.
  NameFactsListener* nameFactsListener = nullptr;
  /// Told, in FPC and DELPHI when set, the units the source uses and its mode.
  UnitListener* unitListener = nullptr;
  /// The HTML or JSON form being written, told of the run; none for the listing. It is
  /// also the tokenListener.
  std::unique_ptr<FormWriter> form;
  /// Told of every fault the Console reports, with its place, under MESSAGES:GNU; none
  /// otherwise.
  std::unique_ptr<FaultListener> faults;
};

}  // namespace vinta
