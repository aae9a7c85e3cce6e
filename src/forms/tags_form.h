#pragma once
// The run as a tags file for editors (FPC and DELPHI): the declarations the run reads,
// gathered as they are told and written at the end in the extended tags format, sorted by
// name folded to upper case, as vim's search of a folded file expects.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/tag_paths.h"
#include "forms/textless_form.h"
#include "platform/heap.h"
#include "platform/text_writer.h"
#include "run/declaration_listener.h"
#include "run/form_writer.h"

namespace vinta {

// The tokens, lines and faults of the run are no part of a tags file.
class TagsForm : public TextlessForm, public DeclarationListener {
 public:
  /// Writes to `target`, named `name` in faults; the source at `sourcePath` is file 1.
  /// Every declaration is charged to `heap`: a run past its budget stops as any other.
  TagsForm(OutputChannel& target, const std::string& name, std::string_view sourcePath, TagsPlace place,
           HeapBudget& heap);
  /// The same with no file yet: a project's, whose files are told by OnFileOpened.
  TagsForm(OutputChannel& target, const std::string& name, TagsPlace place, HeapBudget& heap);

  void OnDeclaration(const Declaration& declaration) override { OnDeclaration(declaration, declaration.file); }
  /// A declaration that stands in the file told with the number `file`: a project numbers
  /// the files of all its sources one after another.
  void OnDeclaration(const Declaration& declaration, int32_t file);
  void OnFileOpened(int32_t number, std::string_view path, int32_t fromFile, int64_t fromLine) override;
  /// Writes the pseudo-tags and a line a declaration.
  void End(int64_t sourceLines) override;

 private:
  /// A declaration as the file needs it: its texts stand in texts_, its path in paths_.
  struct Tag {
    /// The name's first eight bytes folded to upper case, the first the highest, zeros
    /// behind: most names differ in them, and the sort compares them at once (18 % fewer
    /// instructions sorting the 300,000 tags of a project of 1,000 sources).
    uint64_t foldedHead;
    uint64_t nameAt;
    uint64_t ownerAt;
    int64_t line;
    uint32_t nameLength;
    uint32_t ownerLength;
    int32_t file;
    DeclKind kind;
    OwnerKind owner;
    bool implementation;
  };

  std::string_view Text(uint64_t at, uint32_t length) const { return std::string_view(texts_).substr(at, length); }
  /// Takes `bytes` of the heap budget; a budget used up stops the run with the heap message.
  void Charge(size_t bytes);
  /// The place in texts_ of the owner's name: the one before when it is the same, as it is
  /// for the members of a structure one after another.
  uint64_t OwnerAt(std::string_view owner);
  void AppendLine(std::string& out, const Tag& tag) const;

  TextWriter out_;
  const TagsPlace place_;
  HeapBudget& heap_;
  /// The file field of each file, by the run's number less 1.
  std::vector<std::string> paths_;
  std::vector<Tag> tags_;
  /// Every name and owner told, one after another.
  std::string texts_;
  uint64_t lastOwnerAt_ = 0;
  uint32_t lastOwnerLength_ = 0;
};

}  // namespace vinta
