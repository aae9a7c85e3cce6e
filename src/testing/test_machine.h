#pragma once
// A machine in memory for tests and the fuzzers: memory files, a fixed clock (7 March 1991,
// 09:05), scripted keys and a Console whose two streams are strings.

#include <memory>
#include <string>
#include <vector>

#include "main/main_program.h"
#include "run/run.h"
#include "symbols/keyword_tables.h"
#include "testing/fixed_clock.h"
#include "testing/memory_file_system.h"
#include "testing/scripted_keyboard.h"
#include "testing/string_channels.h"

namespace vinta {

struct TestMachine {
  explicit TestMachine(std::vector<std::string> arguments = {})
      : services{console, files, clock, keyboard, heap, tables, tester, environment,
                 std::move(arguments), nullptr, &out} {}

  /// Everything the Console wrote, to both streams, in the order of the streams.
  std::string ScreenText() {
    console.Flush();
    return screen.text;
  }
  std::string OutText() {
    console.Flush();
    return out.text;
  }

  CaseTables tables;
  StringChannel screen;
  StringChannel out;
  Console console{screen, out};
  MemoryFileSystem files{tables.UpperTable()};
  FixedClock clock{DateTime{1991, 3, 7, 9, 5}};
  ScriptedKeyboard keyboard;
  HeapBudget heap;
  FileTester tester{files};
  Environment environment{std::string("\0\0\1\0/usr/bin/vinta\0", 19)};
  Services services;
};

/// A run over `source` without the command line: the settings are the options' defaults,
/// the dialect's words are loaded and the listing goes to `listingText`.
struct ScanHarness {
  explicit ScanHarness(const std::string& source, Dialect dialect = Dialect::Turbo,
                       int32_t pageLength = kDefaultPageLength)
      : run(machine.services) {
    ResetRunState(run);
    run.settings.includeEnabled = true;
    run.settings.keywordStats = true;
    run.settings.pageLength = pageLength;
    run.state.linesOnPage = pageLength;
    run.settings.title = "TEST.PAS";
    run.settings.dialect = dialect;
    LoadDialectKeywords(dialect, run.table, run.names);
    run.state.inputPath = "TEST.PAS";
    run.state.sourcePath = "TEST.PAS";
    run.sourceFile = std::make_unique<LineReader>(std::make_unique<StringSource>(source), "TEST.PAS");
    run.listing = std::make_unique<TextWriter>(listingText, "TEST.VNL");
  }

  /// Runs the main loop over the whole source.
  void Scan() {
    RunMainLoop(run, scan);
    run.listing->Drain();
  }
  /// The end of the run: index, statistics and the closing Console lines.
  void EndRun() {
    if (!run.listingTarget) {
      run.listingTarget = machine.files.CreateListing(machine.files.Find("TEST.VNL", {}));
    }
    EndOfRun(run);
  }
  std::string ConsoleText() { return machine.ScreenText(); }

  /// The slot of the identifier list's entry whose 12-character key is `key`, or -1.
  int32_t FindSlot(const std::string& key) {
    for (int32_t e = run.table.identifierHead; e < kListEnd; e = run.table.Entry(e).link) {
      const SymbolEntry& entry = run.table.Entry(e);
      if (std::string(entry.key.data(), kNameKeyLength) == key) return e;
    }
    return -1;
  }
  /// The first and the last reference to the identifier whose key is `key`, which is held.
  Ref FirstRef(const std::string& key) { return run.table.FirstRef(FindSlot(key)); }
  Ref LastRef(const std::string& key) { return run.table.LastRef(FindSlot(key)); }
  /// The entry of the identifier list whose 12-character key is `key`, or nullptr.
  const SymbolEntry* Find(const std::string& key) {
    int32_t slot = FindSlot(key);
    return slot < 0 ? nullptr : &run.table.Entry(slot);
  }

  TestMachine machine;
  Run run;
  /// The scanner's state of dialects 1 to 5, as the scan left it.
  ScanState scan;
  StringChannel listingText;
};

/// The page header that the listing shows for `title` on page `page`, form feed first.
inline std::string PageHeaderText(const std::string& title, int page) {
  std::string number = std::to_string(page);
  return "\f VINTA (v.1.1):   " + std::string(12 - title.size(), ' ') + title +
         std::string(11, ' ') + "1991-03-07  09:05     Page" + std::string(6 - number.size(), ' ') +
         number + "\r\n\r\n";
}

}  // namespace vinta
