#pragma once
// The screen of the help pager: 25 rows of 80 columns, rows and columns counted from 1, text
// in two intensities. The real one draws on the terminal.

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vinta {

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kLowColour = 7;
  static constexpr int kHighColour = 15;

  virtual ~Screen() = default;
  /// Blanks the screen; the cursor goes to column 1 of row 1.
  virtual void ClearScreen() = 0;
  virtual void GotoXY(int column, int row) = 0;
  /// A colour from 0 to 15; 8 and above are the high-intensity ones.
  virtual void TextColor(int colour) = 0;
  void LowVideo() { TextColor(kLowColour); }
  void HighVideo() { TextColor(kHighColour); }
  /// Writes at the cursor, which moves behind the text.
  virtual void Write(std::string_view text) = 0;
  /// Ends the line: the cursor goes to column 1 of the next row; on the last row the screen
  /// scrolls up by one.
  virtual void WriteLine() = 0;
  /// Makes everything written so far visible.
  virtual void Flush() = 0;
};

}  // namespace vinta
