#include "forms/tags_form.h"

#include <algorithm>
#include <new>
#include <utility>

#include "forms/form_base.h"
#include "symbols/symbol_types.h"

namespace vinta {

namespace {

// Pseudo-tags stand first: "!" sorts before every name.
constexpr std::string_view kPseudoTags =
    "!_TAG_FILE_FORMAT\t2\t/extended format/\n"
    "!_TAG_FILE_SORTED\t2\t/0=unsorted, 1=sorted, 2=foldcase/\n";
// Lines are gathered to this size before they go to the writer.
constexpr size_t kLineChunk = size_t{1} << 16;

/// True when `a` sorts before `b` with ASCII letters folded to upper case, as "sort -f"
/// sorts the lines they begin (a tab follows each name, below every character of one).
bool FoldedBefore(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return AsciiUpper(static_cast<unsigned char>(x)) < AsciiUpper(static_cast<unsigned char>(y));
  });
}

}  // namespace

TagsForm::TagsForm(OutputChannel& target, const std::string& name, std::string_view sourcePath, TagsPlace place,
                   HeapBudget& heap)
    : TagsForm(target, name, std::move(place), heap) {
  OnFileOpened(1, sourcePath, 1, 0);
}

TagsForm::TagsForm(OutputChannel& target, const std::string& name, TagsPlace place, HeapBudget& heap)
    : out_(target, name), place_(std::move(place)), heap_(heap) {}

void TagsForm::Charge(size_t bytes) {
  if (heap_.TotalFree() < static_cast<int64_t>(bytes)) throw std::bad_alloc();
  heap_.Take(static_cast<int64_t>(bytes));
}

void TagsForm::OnFileOpened(int32_t number, std::string_view path, int32_t, int64_t) {
  // A file opened again keeps its number.
  if (static_cast<size_t>(number) <= paths_.size()) return;
  std::string field;
  AppendTagField(field, PathFromTags(path, place_));
  Charge(field.size());
  paths_.resize(static_cast<size_t>(number));
  paths_.back() = std::move(field);
}

uint64_t TagsForm::OwnerAt(std::string_view owner) {
  if (Text(lastOwnerAt_, lastOwnerLength_) == owner) return lastOwnerAt_;
  Charge(owner.size());
  lastOwnerAt_ = texts_.size();
  lastOwnerLength_ = static_cast<uint32_t>(owner.size());
  texts_ += owner;
  return lastOwnerAt_;
}

void TagsForm::OnDeclaration(const Declaration& declaration, int32_t file) {
  // Every file is told before its declarations; one that was not has no path to give.
  if (file < 1 || static_cast<size_t>(file) > paths_.size()) return;
  Charge(sizeof(Tag) + declaration.name.size());
  Tag tag{};
  if (declaration.owner != OwnerKind::Unit) {
    tag.ownerAt = OwnerAt(declaration.ownerName);
    tag.ownerLength = static_cast<uint32_t>(declaration.ownerName.size());
  }
  for (size_t i = 0; i < sizeof tag.foldedHead; ++i) {
    unsigned char c = i < declaration.name.size() ? static_cast<unsigned char>(declaration.name[i]) : 0;
    tag.foldedHead = (tag.foldedHead << 8) | AsciiUpper(c);
  }
  tag.nameAt = texts_.size();
  tag.nameLength = static_cast<uint32_t>(declaration.name.size());
  texts_ += declaration.name;
  tag.line = declaration.line;
  tag.file = file;
  tag.kind = declaration.kind;
  tag.owner = declaration.owner;
  tag.implementation = declaration.implementation;
  tags_.push_back(tag);
}

void TagsForm::AppendLine(std::string& out, const Tag& tag) const {
  AppendTagField(out, Text(tag.nameAt, tag.nameLength));
  out += '\t';
  out += paths_[static_cast<size_t>(tag.file - 1)];
  out += '\t';
  AppendNumber(out, tag.line);
  out += ";\"\tkind:";
  out += KindName(tag.kind);
  if (tag.owner != OwnerKind::Unit) {
    out += tag.owner == OwnerKind::Structure ? "\tclass:" : "\tfunction:";
    AppendTagField(out, Text(tag.ownerAt, tag.ownerLength));
  }
  if (tag.implementation) out += "\tfile:";
  out += '\n';
}

void TagsForm::End(int64_t) {
  std::stable_sort(tags_.begin(), tags_.end(), [this](const Tag& a, const Tag& b) {
    if (a.foldedHead != b.foldedHead) return a.foldedHead < b.foldedHead;
    return FoldedBefore(Text(a.nameAt, a.nameLength), Text(b.nameAt, b.nameLength));
  });
  std::string lines(kPseudoTags);
  for (const Tag& tag : tags_) {
    AppendLine(lines, tag);
    if (lines.size() >= kLineChunk) {
      out_.Write(lines);
      lines.clear();
    }
  }
  out_.Write(lines);
  out_.Drain();
}

}  // namespace vinta
