#include "forms/project_json.h"

#include <algorithm>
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

void AppendText(FormText& t, std::string_view text) { AppendJson(t, text, CodeOf(text, kProjectCode)); }

}  // namespace

ProjectJson::ProjectJson(const ProjectFacts& project, ProjectJsonHead head, OutputChannel& target,
                         const std::string& name, size_t mostWaiting)
    : project_(project), head_(std::move(head)), out_(target, name), mostWaiting_(std::max<size_t>(mostWaiting, 1)) {}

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
  t.append(head_.date);
  t.append("\",\"time\":\"");
  t.append(head_.time);
  t.append("\"}\n");
  out_.Write(t.View());
}

void ProjectJson::AddPart(int32_t number, std::unique_ptr<ScratchFile> part) {
  std::unique_lock<std::mutex> lock(appending_);
  // The run of the next part to append goes on meanwhile: it waits for none.
  appended_.wait(lock, [&] { return failed_ || number < next_ || static_cast<size_t>(number - next_) <= mostWaiting_; });
  // After a failed append the file is given up; a part handed twice is taken once.
  if (failed_ || number < next_) return;
  if (number != next_) {
    waiting_[number] = std::move(part);
    return;
  }
  try {
    AppendFrom(std::move(part));
  } catch (...) {
    // Whoever waits would wait for ever.
    failed_ = true;
    appended_.notify_all();
    throw;
  }
  appended_.notify_all();
}

void ProjectJson::AppendFrom(std::unique_ptr<ScratchFile> part) {
  if (part != nullptr) Append(*part);
  part.reset();
  ++next_;
  // The parts that waited for this one, as far as they follow without a gap.
  for (auto found = waiting_.find(next_); found != waiting_.end(); found = waiting_.find(next_)) {
    if (found->second != nullptr) Append(*found->second);
    waiting_.erase(found);
    ++next_;
  }
}

void ProjectJson::Append(ScratchFile& part) {
  std::vector<char> piece(kPiece);
  for (;;) {
    long read = part.Read(piece.data(), piece.size());
    if (read < 0) RaiseFileFault(kReadError, out_.Name(), "read error");
    if (read == 0) return;
    out_.Write(std::string_view(piece.data(), static_cast<size_t>(read)));
  }
}

void ProjectJson::End() {
  {
    std::lock_guard<std::mutex> lock(appending_);
    if (failed_) return;
    // A source never handed leaves its gap; those behind it still come in their order.
    for (auto& [number, part] : waiting_) {
      if (part != nullptr) Append(*part);
    }
    waiting_.clear();
  }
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
      const Declaration& d = source.decls[i];
      auto file = static_cast<size_t>(d.file - 1);
      std::string_view path = d.file >= 1 && file < source.files.size() ? source.files[file] : source.path;
      t.Pieces({"{\"type\":\"decl\"", field, ",\"name\":\""});
      AppendText(t, d.name);
      t.Pieces({"\",\"kind\":\"", KindName(d.kind), "\",\"scope\":\""});
      AppendText(t, d.scope);
      t.append("\",\"path\":\"");
      AppendText(t, path);
      t.append("\",\"line\":");
      AppendNumber(t, d.line);
      t.append(",\"column\":");
      AppendNumber(t, d.column);
      t.Pieces({",\"body\":", d.body ? "true" : "false", ",\"uses\":"});
      AppendNumber(t, uses[s][i]);
      t.append("}\n");
      if (t.size() >= kPiece) {
        out_.Write(t.View());
        t.clear();
      }
    }
  }
  out_.Write(t.View());
}

}  // namespace vinta
