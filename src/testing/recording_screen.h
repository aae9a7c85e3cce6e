#pragma once
// A screen kept in memory, for the help pager's tests.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"

namespace vinta {

/// Keeps the screen in memory, for tests. Each Flush() takes a copy of the rows, so a test
/// sees every page that was shown before a key was read.
class RecordingScreen : public Screen {
 public:
  RecordingScreen() { Blank(); }

  void ClearScreen() override {
    Blank();
    ++clears;
  }
  void GotoXY(int column, int row) override {
    column_ = column;
    row_ = row;
  }
  void TextColor(int colour) override { high_ = colour >= 8; }
  void Write(std::string_view text) override {
    for (char c : text) Put(c);
  }
  void WriteLine() override {
    column_ = 1;
    if (row_ < kRows) {
      ++row_;
      return;
    }
    for (int row = 1; row < kRows; ++row) cells_[row - 1] = cells_[row];
    cells_[kRows - 1].fill(Cell{});
  }
  void Flush() override { frames.push_back(Rows()); }

  /// Row `row` without its trailing blanks; text in high intensity stands between "{" and "}".
  std::string Row(int row) const {
    std::string text;
    bool high = false;
    for (const Cell& cell : cells_[row - 1]) {
      if (cell.high != high) text += cell.high ? '{' : '}';
      high = cell.high;
      text += cell.c;
    }
    if (high) text += '}';
    size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int row = 1; row <= kRows; ++row) rows.push_back(Row(row));
    return rows;
  }
  int Column() const { return column_; }
  int CurrentRow() const { return row_; }
  bool High() const { return high_; }

  /// The rows at each Flush(), in order.
  std::vector<std::vector<std::string>> frames;
  int clears = 0;

 private:
  struct Cell {
    char c = ' ';
    bool high = false;
  };

  void Blank() {
    for (auto& row : cells_) row.fill(Cell{});
    column_ = 1;
    row_ = 1;
  }
  void Put(char c) {
    if (column_ > kColumns) WriteLine();
    if (row_ >= 1 && row_ <= kRows && column_ >= 1) cells_[row_ - 1][column_ - 1] = Cell{c, high_};
    ++column_;
  }

  std::array<std::array<Cell, kColumns>, kRows> cells_;
  int column_ = 1;
  int row_ = 1;
  bool high_ = false;
};

}  // namespace vinta
