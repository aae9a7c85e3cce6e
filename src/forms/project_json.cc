/*
 * Writes a project as JSON records, one a line, all through one TextWriter. The caller runs Begin,
 * then AppendPart for each source in order, then End; no step checks that order. Parts are copied
 * as bytes, while the decl records are built here from the facts and the table of CountUses. The
 * project is held by reference, so it must outlive the object.
 */
#include "forms/project_json.h"

#include <string_view>
#include <utility>
#include <vector>

#include "forms/form_base.h"
#include "forms/form_text.h"
#include "forms/project_decls.h"
#include "forms/source_field.h"
#include "forms/text_code.h"
#include "platform/exit.h"
#include "run/run_settings.h"

namespace vinta {

namespace {

/// Parts are read back in pieces of this size; decl records are gathered to it.
constexpr size_t kPiece = size_t{1} << 18;
/// How the names and paths of FPC and DELPHI are read where they are not UTF-8.
constexpr LineCode kProjectCode = LineCode::Windows1252;

// The code is chosen for each text by itself, so a UTF-8 path and a Windows-1252 name can stand in
// one record.
void AppendText(FormText& t, std::string_view text) { AppendJson(t, text, CodeOf(text, kProjectCode)); }

}  // namespace

ProjectJson::ProjectJson(const ProjectFacts& project, ProjectJsonHead head, OutputChannel& target,
                         const std::string& name)
    : project_(project), head_(std::move(head)), out_(target, name) {}

void ProjectJson::Begin() {
  FormText t;
  // The schema of the records that follow, as a single run's header gives it.
  t.append("{\"type\":\"project\",\"schema\":2,\"tool\":\"");
  t.append(kToolName);
  t.append("\",\"version\":\"");
  t.append(versionText);
  t.append("\",\"dialect\":\"");
  AppendText(t, head_.dialect);
  t.append("\",\"sources\":");
  AppendNumber(t, static_cast<int64_t>(project_.sources.size()));
  t.append(",\"date\":\"");
  // Date and time go in unescaped, so they must hold no quote or backslash.
  t.append(head_.date);
  t.append("\",\"time\":\"");
  t.append(head_.time);
  t.append("\"}\n");
  out_.Write(t.View());
}

void ProjectJson::AppendPart(ScratchFile& part) {
  std::vector<char> piece(kPiece);
  for (;;) {
    long read = part.Read(piece.data(), piece.size());
    // The fault names the output and not the part. Pieces read before it have already been handed
    // to the writer.
    if (read < 0) RaiseFileFault(kReadError, out_.Name(), kReadErrorReason);
    if (read == 0) return;
    out_.Write(std::string_view(piece.data(), static_cast<size_t>(read)));
  }
}

void ProjectJson::End() {
  WriteDecls();
  out_.Drain();
}

void ProjectJson::WriteDecls() {
  std::vector<std::vector<int64_t>> uses = CountUses(project_);
  FormText t;
  for (size_t s = 0; s < project_.sources.size(); ++s) {
    const SourceFacts& source = project_.sources[s];
    std::string field = SourceField(source.path);
    for (size_t i = 0; i < source.decls.size(); ++i) {
      const SourceDecl& d = source.decls[i];
      // Files are numbered from 1, so file 2 is files[1]. A number outside the list falls back to
      // the source's own path.
      auto file = static_cast<size_t>(d.file - 1);
      std::string_view path = d.file >= 1 && file < source.files.size() ? source.files[file] : source.path;
      t.Pieces({"{\"type\":\"decl\"", field, ",\"name\":\""});
      AppendText(t, d.name);
      t.Pieces({"\",\"kind\":\"", KindName(d.kind), "\",\"scope\":\""});
      AppendText(t, source.decls.Scope(i));
      t.append("\",\"path\":\"");
      AppendText(t, path);
      t.append("\",\"line\":");
      AppendNumber(t, d.line);
      t.append(",\"column\":");
      AppendNumber(t, d.column);
      t.Pieces({",\"body\":", d.body ? "true" : "false", ",\"uses\":"});
      AppendNumber(t, uses[s][i]);
      t.append("}\n");
      // The size is looked at only behind a whole record, so a piece may run past kPiece but ends
      // with a complete line.
      if (t.size() >= kPiece) {
        out_.Write(t.View());
        t.clear();
      }
    }
  }
  out_.Write(t.View());
}

}  // namespace vinta
