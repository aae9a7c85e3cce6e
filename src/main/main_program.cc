#include "main/main_program.h"

#include <exception>
#include <new>
#include <optional>
#include <string>

#include "main/project_run.h"
#include "main/set_up.h"
#include "platform/exit.h"
#include "report/sort_identifiers.h"
#include "report/write_index.h"
#include "scan/object_pascal_scanner.h"
#include "scan/scanner.h"
#include "source/page_header.h"
#include "source/source_reader.h"

namespace vinta {

void ResetRunState(Run& run) {
  RunState& s = run.state;
  DateStamp(run.sys.clock, s.dateText, s.timeText);
  s.includeActive = false;
  s.sourceLine.Clear();
  s.includeLine.Clear();
  s.lineNumber = run.sys.counterStart.line;
  s.pageNumber = run.sys.counterStart.page;
  run.settings.trace = false;
  // The NameTable of FPC and DELPHI is emptied as their words are loaded, so that the
  // other dialects do not touch its 320 KB of slots (bench cases
  // name-table-untouched, name-table-untouched-unicodedata).
  run.table.CreateSymbolTable();
  s.filePaths.clear();
  run.settings.pageLength = kDefaultPageLength;
  run.settings.columns = kDefaultColumns;
  s.linesOnPage = run.settings.pageLength;
}

void RunMainLoop(Run& run, ScanState& scan) {
  if (IsObjectPascal(run.settings.dialect)) {
    ScanObjectPascal(run);
  } else {
    ScanSource(run, scan);
  }
}

void EndOfRun(Run& run) {
  RunState& s = run.state;
  Console& console = run.console();
  if (IsObjectPascal(run.settings.dialect)) {
    WriteIndex(run);
  } else {
    SortIdentifiers(run.table);
    // A form's run counts the index's pages as the listing would have them; the index of
    // FPC and DELPHI was written, to nowhere, and stepped the page counter itself.
    if (run.form == nullptr) {
      WriteIndex(run);
    } else {
      StepIndexPages(run);
    }
  }
  if (run.form != nullptr) {
    run.form->End(s.lineNumber);
    run.tokenListener = nullptr;
    run.declarationListener = nullptr;
    run.nameFactsListener = nullptr;
    run.unitListener = nullptr;
    run.form.reset();
  }
  run.listing->Drain();
  // A database has no listing target: its form put it in place.
  if (run.listingTarget != nullptr) run.listingTarget->Commit();
  run.listing.reset();
  run.listingTarget.reset();
  run.sourceFile.reset();
  console.EndLine();
  if (run.table.FirstOverflowLine() != -1) {
    console.EndLine();
    console.EndLine();
    console.EndLine();
    console.Write(kOverflowWarning);
    console.WriteNumber(run.table.FirstOverflowLine());
    console.EndLine();
    // The table keeps the line of the first name it dropped, not its place in the line.
    if (run.faults != nullptr) {
      std::string text = kOverflowWarning + std::to_string(run.table.FirstOverflowLine());
      run.faults->OnFault(FaultPlace{s.sourcePath, run.table.FirstOverflowLine(), 1}, text);
    }
  }
  if (run.settings.trace) {
    int64_t remaining = run.sys.heap.LargestFreeBlock();
    console.Write(" Heap storage used: ");
    console.WriteNumber(s.heapMark - remaining);
    console.Write(" bytes.  ");
    console.WriteNumber(remaining);
    console.WriteLine(" remaining. ");
  }
}

namespace {

/// Reports `fault` on the Console, or, when the Console's stream was given up, on the screen
/// directly; with both refusing, nothing is left.
void ReportFileFault(Console& console, const FileFault& fault) {
  std::string report = RuntimeErrorText(fault);
  if (!console.Refused()) {
    if (console.LineOpen()) console.EndLine();
    console.WriteLine(report);
    console.Flush();
    if (!console.Refused()) return;
  }
  console.WriteLineToScreen(report);
}

}  // namespace

int RunProgram(Services& services) {
  Console& console = services.console;
  int code = 0;
  std::optional<FileFault> fault;
  try {
    try {
      Run run(services);
      ResetRunState(run);
      CommandLine line = ReadCommandLine(run);
      if (line.source != SourceKind::kFile) {
        code = RunProject(run, line);
      } else {
        SetUpSource(run, line);
        ScanState scan;
        RunMainLoop(run, scan);
        EndOfRun(run);
        // Build tools take a run whose faults were written for them as one that failed.
        if (run.faults != nullptr && run.faults->AnyWritten()) code = kFaultsWrittenExitCode;
      }
    } catch (const std::bad_alloc&) {
      console.WriteLine(kHeapMessage);
      code = kFatalExitCode;
    } catch (const std::exception& failure) {
      // A fault of the machine a part was given (a project's reader threads rethrow theirs
      // here): the run stops with it, the listing's temporary file gone.
      console.WriteLine(std::string(kFatalPrefix) + failure.what());
      code = kFatalExitCode;
    }
  } catch (const ProgramExit& stop) {
    code = stop.code;
  } catch (const FileFault& stop) {
    fault = stop;
    code = stop.code;
  }
  console.Flush();
  // The listing is in place by now; a Console that could not be written still fails the run.
  if (const char* refused = console.RefusedStream(); refused != nullptr && (code == 0 || code == kFaultsWrittenExitCode)) {
    fault = FileFault{kWriteError, refused, kWriteErrorReason};
    code = kWriteError;
  }
  if (fault) ReportFileFault(console, *fault);
  for (const FileFault& left : services.files.LeftBehind()) ReportFileFault(console, left);
  return code;
}

}  // namespace vinta
