#include "forms/sqlite_form.h"

#include <array>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "forms/mark_words.h"
#include "run/run_settings.h"

namespace vinta {

namespace {

using Columns = std::span<const std::string_view>;

constexpr std::string_view kMetaColumns[] = {
    "tool TEXT NOT NULL",    "version TEXT NOT NULL", "schema INTEGER NOT NULL",
    "dialect TEXT NOT NULL", "date TEXT NOT NULL",    "time TEXT NOT NULL",
};
constexpr std::string_view kFileColumns[] = {"id INTEGER PRIMARY KEY", "path TEXT NOT NULL"};
// Names and scopes compare ignoring case, as Pascal's do: a plain "name = 'x'" finds every
// spelling, through the index. A scope path stands once in scopes: repeated in every row,
// the paths were three quarters of the Free Pascal sources' 4 GB database.
constexpr std::string_view kScopeColumns[] = {"id INTEGER PRIMARY KEY", "path TEXT NOT NULL COLLATE NOCASE"};
constexpr std::string_view kDeclColumns[] = {
    "id INTEGER PRIMARY KEY",
    "name TEXT NOT NULL COLLATE NOCASE",
    "kind TEXT NOT NULL",
    "scope INTEGER NOT NULL REFERENCES scopes",
    "file INTEGER NOT NULL REFERENCES files",
    "line INTEGER NOT NULL",
    "column INTEGER NOT NULL",
    "body INTEGER NOT NULL",
    "source INTEGER NOT NULL REFERENCES files",
};
constexpr std::string_view kRefColumns[] = {
    "name TEXT NOT NULL COLLATE NOCASE",
    "file INTEGER NOT NULL REFERENCES files",
    "line INTEGER NOT NULL",
    "column INTEGER NOT NULL",
    "mark TEXT NOT NULL",
    "scope INTEGER NOT NULL REFERENCES scopes",
    "decl INTEGER REFERENCES decls",
    "target INTEGER REFERENCES decls",
    "source INTEGER NOT NULL REFERENCES files",
};
constexpr std::string_view kDiagnosticColumns[] = {
    "file INTEGER NOT NULL REFERENCES files", "line INTEGER NOT NULL", "column INTEGER NOT NULL",
    "text TEXT NOT NULL", "source INTEGER NOT NULL REFERENCES files",
};

constexpr std::string_view kMetaTable = "meta";
constexpr std::string_view kFilesTable = "files";
constexpr std::string_view kScopesTable = "scopes";
constexpr std::string_view kDeclsTable = "decls";
constexpr std::string_view kRefsTable = "refs";
constexpr std::string_view kDiagnosticsTable = "diagnostics";

// Made after the rows: an index built once from the rows is faster than one kept up
// row by row.
constexpr IndexShape kIndexes[] = {
    {"decls_name", kDeclsTable, "name COLLATE NOCASE", {}},
    {"decls_source", kDeclsTable, "source", {}},
    {"scopes_path", kScopesTable, "path COLLATE NOCASE", {}},
    {"refs_name", kRefsTable, "name COLLATE NOCASE", {}},
    // Only the references that resolve: a declaration's uses need no others (2 M references,
    // a third of them unresolved, in 0.3 s, not 0.6).
    {"refs_target", kRefsTable, "target", "target IS NOT NULL"},
    {"diagnostics_file", kDiagnosticsTable, "file", {}},
};

constexpr FieldValue kNull = std::monostate{};

class SqliteWriter {
 public:
  SqliteWriter(const ProjectFacts& project, Database& database) : project_(project), database_(database) {
    const auto& sources = project.sources;
    firstDecl_.resize(sources.size());
    int64_t decls = 0;
    for (size_t s = 0; s < sources.size(); ++s) {
      firstDecl_[s] = decls + 1;
      decls += static_cast<int64_t>(sources[s].decls.size());
    }
  }

  void Write(const SqliteMeta& meta) {
    WriteMeta(meta);
    files_ = database_.AddTable({kFilesTable, kFileColumns});
    scopes_ = database_.AddTable({kScopesTable, kScopeColumns});
    int decls = database_.AddTable({kDeclsTable, kDeclColumns});
    int refs = database_.AddTable({kRefsTable, kRefColumns});
    int diagnostics = database_.AddTable({kDiagnosticsTable, kDiagnosticColumns});
    // The files the sources listed come first, so that a source's file keeps its id
    // whatever faults the others had.
    std::vector<std::vector<int64_t>> files;
    for (const SourceFacts& source : project_.sources) files.push_back(FileIds(source));
    for (size_t s = 0; s < project_.sources.size(); ++s) {
      WriteDecls(decls, s, files[s]);
      WriteRefs(refs, s, files[s]);
      WriteDiagnostics(diagnostics, project_.sources[s], files[s]);
    }
    for (const IndexShape& index : kIndexes) database_.AddIndex(index);
  }

 private:
  void WriteMeta(const SqliteMeta& meta) {
    int table = database_.AddTable({kMetaTable, kMetaColumns});
    const FieldValue row[] = {std::string_view(kToolName), std::string_view(versionText), kSqliteSchema,
                              std::string_view(meta.dialect), std::string_view(meta.date),
                              std::string_view(meta.time)};
    database_.AddRow(table, row);
  }

  /// The id of the file at `path`, added to the files table when new: a file two sources
  /// read, an include file shared by two units, is one row.
  int64_t FileId(const std::string& path) {
    auto [at, added] = fileIds_.try_emplace(path, static_cast<int64_t>(fileIds_.size()) + 1);
    if (added) {
      const FieldValue row[] = {at->second, std::string_view(path)};
      database_.AddRow(files_, row);
    }
    return at->second;
  }
  /// The ids of the source's files by its run's numbers, the source's own first.
  std::vector<int64_t> FileIds(const SourceFacts& source) {
    std::vector<int64_t> ids{FileId(source.path)};
    for (size_t f = 1; f < source.files.size(); ++f) ids.push_back(FileId(source.files[f]));
    return ids;
  }
  /// The id of the scope `path`, added to the scopes table when new.
  int64_t ScopeId(std::string_view path) {
    auto [at, added] = scopeIds_.try_emplace(path, static_cast<int64_t>(scopeIds_.size()) + 1);
    if (added) {
      const FieldValue row[] = {at->second, path};
      database_.AddRow(scopes_, row);
    }
    return at->second;
  }
  static int64_t FileOf(const std::vector<int64_t>& files, int32_t file) {
    return file >= 1 && static_cast<size_t>(file) <= files.size() ? files[static_cast<size_t>(file) - 1] : files[0];
  }

  void WriteDecls(int table, size_t s, const std::vector<int64_t>& files) {
    const SourceFacts& source = project_.sources[s];
    int64_t id = firstDecl_[s];
    for (size_t i = 0; i < source.decls.size(); ++i) {
      const SourceDecl& d = source.decls[i];
      const FieldValue row[] = {id++,
                                std::string_view(d.name),
                                KindName(d.kind),
                                ScopeId(source.decls.Scope(i)),
                                FileOf(files, d.file),
                                d.line,
                                int64_t{d.column},
                                int64_t{d.body ? 1 : 0},
                                files[0]};
      database_.AddRow(table, row);
    }
  }

  void WriteRefs(int table, size_t s, const std::vector<int64_t>& files) {
    const SourceFacts& source = project_.sources[s];
    std::vector<int64_t> scopes;
    for (const std::string& scope : source.scopes) scopes.push_back(ScopeId(scope));
    const int64_t noScope = ScopeId({});
    for (const SourceRef& ref : source.refs) {
      size_t targetSource = ref.targetSource < 0 ? s : static_cast<size_t>(ref.targetSource);
      const FieldValue row[] = {
          Text(source.names, ref.name),
          FileOf(files, ref.file),
          ref.line,
          int64_t{ref.column},
          kMarkWords[static_cast<size_t>(ref.mark)],
          ref.scope >= 0 && static_cast<size_t>(ref.scope) < scopes.size() ? scopes[static_cast<size_t>(ref.scope)]
                                                                           : noScope,
          ref.declares < 0 ? kNull : FieldValue{firstDecl_[s] + ref.declares},
          ref.target < 0 || targetSource >= firstDecl_.size() ? kNull
                                                              : FieldValue{firstDecl_[targetSource] + ref.target},
          files[0]};
      database_.AddRow(table, row);
    }
  }

  void WriteDiagnostics(int table, const SourceFacts& source, const std::vector<int64_t>& files) {
    for (const SourceFault& fault : source.faults) {
      // A fault names its file as the run opened it, which may be a file the run did not
      // list (a source too long for its table): it is a file all the same.
      const FieldValue row[] = {FileId(fault.path), fault.line, fault.column, std::string_view(fault.text), files[0]};
      database_.AddRow(table, row);
    }
  }

  static std::string_view Text(const std::vector<std::string>& texts, int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < texts.size() ? std::string_view(texts[static_cast<size_t>(index)])
                                                                    : std::string_view();
  }

  const ProjectFacts& project_;
  Database& database_;
  int files_ = -1;
  int scopes_ = -1;
  std::unordered_map<std::string, int64_t> fileIds_;
  /// Views of the project's own texts, which outlive the writing.
  std::unordered_map<std::string_view, int64_t> scopeIds_;
  std::vector<int64_t> firstDecl_;  // by source: the id of its first declaration
};

}  // namespace

void WriteSqlite(const ProjectFacts& project, const SqliteMeta& meta, Database& database) {
  SqliteWriter(project, database).Write(meta);
}

}  // namespace vinta
