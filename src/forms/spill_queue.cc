#include "forms/spill_queue.h"

#include <algorithm>

#include "platform/exit.h"

namespace vinta {

void SpillQueue::AppendBeyond(std::string_view bytes) {
  appended_ += bytes.size();
  if (inFile_ == 0 && tailHead_ == tail_.size()) {
    tail_.clear();
    tailHead_ = 0;
    if (head_ > 0) {
      memory_.DropFront(head_);
      head_ = 0;
    }
    if (memory_.size() + bytes.size() <= kMemoryBytes) {
      memory_.append(bytes);
      return;
    }
  }
  // Gathered before it goes to the file, not a write a record (bench case spill-gathered).
  if (tailHead_ >= kTailBytes) {
    tail_.erase(0, tailHead_);
    tailHead_ = 0;
  }
  tail_.append(bytes);
  if (tail_.size() - tailHead_ >= kTailBytes) WriteTail();
}

void SpillQueue::WriteTail() {
  if (file_ == nullptr) file_ = files_.CreateScratch();
  size_t size = tail_.size() - tailHead_;
  if (!file_->Append(tail_.data() + tailHead_, size)) RaiseFileFault(kWriteError, name_, kWriteErrorReason);
  inFile_ += size;
  tail_.clear();
  tailHead_ = 0;
}

void SpillQueue::MoveBeyond(FormText& out, uint64_t end) {
  auto count = static_cast<size_t>(std::min<uint64_t>(end - std::min(end, taken_), kMemoryBytes));
  if (head_ == memory_.size() && inFile_ > 0) Refill();
  size_t fromMemory = std::min(count, memory_.size() - head_);
  out.append(memory_.data() + head_, fromMemory);
  head_ += fromMemory;
  taken_ += fromMemory;
  count -= fromMemory;
  // With the file used up, the bytes gathered for it.
  if (count == 0 || inFile_ > 0) return;
  count = std::min(count, tail_.size() - tailHead_);
  out.append(tail_.data() + tailHead_, count);
  tailHead_ += count;
  taken_ += count;
}

void SpillQueue::Refill() {
  // The file is read back in large pieces, as it was written: a read a record made the
  // page of 3 million failed includes twice as slow.
  auto size = static_cast<size_t>(std::min<uint64_t>(inFile_, kMemoryBytes));
  memory_.clear();
  head_ = 0;
  char* place = memory_.Room(size);
  for (size_t done = 0; done < size;) {
    long read = file_->Read(place + done, size - done);
    if (read <= 0) RaiseFileFault(kReadError, name_, kReadErrorReason);
    done += static_cast<size_t>(read);
  }
  memory_.Advance(place + size);
  inFile_ -= size;
}

}  // namespace vinta
