// Our 2048 game, played on the console with scripted presses: the board, score and state
// are read (and set) at their fixed addresses in the game's RAM.
#include <gtest/gtest.h>

#include "game/GameFolderFiles.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/console/CONTROLLER.h"
#include "core/console/CPU.h"
#include "core/console/NES.h"
#include "core/video/PPU.h"
#include "game/GameSetting.h"

namespace {

using NesCore::CONTROLLER;
using Board = std::array<int, 16>;

// The game's RAM map.
constexpr int BOARD = 0x0300;
// Three bytes, lowest first, at 0x0310 to 0x0312; STATE follows straight after, so a score write
// must stop at three bytes.
constexpr int SCORE = 0x0310;
constexpr int STATE = 0x0313;
// Two bytes, low byte first.
constexpr int RNG = 0x0314;
constexpr int READY = 0, PLAYING = 1, OVER = 2;

// The order is shared: a Dir indexes DIR_BUTTON and DIR_NAME, and the long play casts a number
// from 0 to 3 to it. Reorder all three together.
enum Dir { LEFT, RIGHT, UP, DOWN };
constexpr int DIR_BUTTON[4] = {CONTROLLER::BUTTON_LEFT, CONTROLLER::BUTTON_RIGHT, CONTROLLER::BUTTON_UP,
                               CONTROLLER::BUTTON_DOWN};
const char* const DIR_NAME[4] = {"left", "right", "up", "down"};

std::string GamesFolder() { return std::string(PELINOR_BINARY_DIR) + "/assets"; }

// The rules, as a reference: each line read from the side the tiles move towards.
struct Slid {
  // Cells hold exponents, row by row from the top left: 0 is empty and v stands for the tile 2^v,
  // so 1 is a 2 and 11 is 2048.
  Board board;
  int gained = 0;
  bool moved = false;
};

// Handles the four lines one by one. For each it lists the cell numbers from the leading edge
// backwards, packs the tiles into out with merges, and writes them back through the same numbers.
// One packing loop thus serves all directions.
Slid Slide(const Board& aBoard, Dir aDir) {
  Slid r{aBoard};
  for (int line = 0; line < 4; line++) {
    int idx[4] = {};
    for (int k = 0; k < 4; k++) {
      switch (aDir) {
        case LEFT: idx[k] = line * 4 + k; break;
        case RIGHT: idx[k] = line * 4 + 3 - k; break;
        case UP: idx[k] = k * 4 + line; break;
        case DOWN: idx[k] = (3 - k) * 4 + line; break;
      }
    }
    int out[4] = {0, 0, 0, 0};
    int n = 0;
    // True while the last tile in out has not come from a merge. It turns true only after a tile
    // was stored, so out[n - 1] is never read with n at 0.
    bool canMerge = false;
    for (int k = 0; k < 4; k++) {
      const int v = aBoard[idx[k]];
      if (v == 0) continue;
      // {1, 1, 2, 0} to the left: the first 1 is stored, the second turns it into 2 and gains 4,
      // and canMerge goes false. The following 2 is therefore stored beside it, giving {2, 2, 0,
      // 0}. Two 17s stay apart, as 17 is the top value.
      if (canMerge && out[n - 1] == v && v < 17) {
        out[n - 1] = v + 1;
        r.gained += 1 << (v + 1);
        canMerge = false;
      } else {
        out[n++] = v;
        canMerge = true;
      }
    }
    // All four cells are written, so the zeros left at the end of out clear the cells the tiles
    // moved away from.
    for (int k = 0; k < 4; k++) r.board[idx[k]] = out[k];
  }
  r.moved = r.board != aBoard;
  return r;
}

std::string Show(const Board& b) {
  std::string s;
  // Commas part the cells and slashes the rows, with nothing after the last cell: "1,0,0,0 /
  // 0,2,0,0 / ...".
  for (int i = 0; i < 16; i++) s += std::to_string(b[i]) + (i % 4 == 3 ? (i < 15 ? " / " : "") : ",");
  return s;
}

// The console running the game, with every delivered picture hashed.
class Game {
 public:
  // The frame callback keeps this object's address, so a Game has to stay where it was built;
  // started() hands it out by pointer for that reason.
  Game() : nes(makeOpts(), std::make_shared<GameCore::GameFolderFiles>(GamesFolder())) {
    nes.loadROM("2048.nes");
    loaded = !nes.isCrash;
  }

  void run(int aFrames) {
    for (int i = 0; i < aFrames; i++) nes.frame(false);
  }
  // Holds a button for two frames, then lets it go for two.
  void press(int aButton) {
    // The press takes four frames in all. The released frames at the end let the next press of the
    // same button count as a new one.
    nes.controllers[0].buttonDown(aButton);
    run(2);
    nes.controllers[0].buttonUp(aButton);
    run(2);
  }
  void move(Dir aDir) { press(DIR_BUTTON[aDir]); }
  // Powers on, waits aFrames frames and presses Start.
  void start(int aFrames = 20) {
    run(aFrames);
    press(CONTROLLER::BUTTON_START);
  }

  int ram(int aAddr) const { return nes.cpu->mem[aAddr]; }
  Board board() const {
    Board b;
    for (int i = 0; i < 16; i++) b[i] = ram(BOARD + i);
    return b;
  }
  void setBoard(const Board& b) {
    for (int i = 0; i < 16; i++) nes.cpu->mem[BOARD + i] = b[i];
  }
  // Shifts bind tighter than |, so no brackets are needed. The bytes 0x00, 0x08, 0x00 give 8 << 8,
  // which is 2048.
  int score() const { return ram(SCORE) | ram(SCORE + 1) << 8 | ram(SCORE + 2) << 16; }
  void setScore(int s) {
    // Keeps the low 24 bits of s; anything above them is dropped.
    for (int i = 0; i < 3; i++) nes.cpu->mem[SCORE + i] = (s >> (8 * i)) & 0xFF;
  }
  int state() const { return ram(STATE); }

  // A byte of the name table on screen, at offset aOffset (0-$3FF) into it.
  int shown(int aOffset) const {
    const auto& p = *nes.ppu;
    // f_nTblAddress picks one of the 0x400-byte tables from 0x2000 on, and the mirror table turns
    // that address into the place in video memory that really holds it.
    return p.vramMem[p.vramMirrorTable[0x2000 + p.f_nTblAddress * 0x400 + aOffset]];
  }
  // The text on screen at row aRow from column aCol.
  std::string text(int aRow, int aCol, int aLength) const {
    std::string s;
    // Works as text because the game numbers its letter, digit and space tiles by their character
    // codes.
    for (int i = 0; i < aLength; i++) s.push_back(static_cast<char>(shown(aRow * 32 + aCol + i)));
    return s;
  }
  // The 36 tiles of cell i on screen.
  std::vector<int> cellTiles(int i) const {
    std::vector<int> t;
    // The board starts at tile row 4, column 4, and each cell is 6 by 6 tiles. Cell 5 covers rows
    // 10 to 15 and columns 10 to 15.
    for (int y = 0; y < 6; y++)
      for (int x = 0; x < 6; x++) t.push_back(shown((4 + 6 * (i / 4) + y) * 32 + 4 + 6 * (i % 4) + x));
    return t;
  }
  // The palettes of the nine 16x16 areas of cell i on screen.
  std::set<int> cellPalettes(int i) const {
    std::set<int> pals;
    // An area is two tiles wide and high, so the board starts at area 2 and each cell spans three
    // areas per side. Cell 5 covers areas 5 to 7 both ways.
    for (int qy = 2 + 3 * (i / 4); qy < 5 + 3 * (i / 4); qy++)
      for (int qx = 2 + 3 * (i % 4); qx < 5 + 3 * (i % 4); qx++) {
        // One attribute byte, eight to a row from 0x3C0, covers two by two areas with two bits
        // each: top left lowest, then top right, bottom left, bottom right. Area qy 5, qx 2 is in
        // byte 0x3C0 + 17, shifted by 4.
        const int attr = shown(0x3C0 + (qy / 2) * 8 + qx / 2);
        pals.insert((attr >> (((qy & 1) * 2 + (qx & 1)) * 2)) & 3);
      }
    return pals;
  }

  NesCore::NES nes;
  bool loaded = false;
  uint64_t pictureHash = 0;

 private:
  GameCore::OPTS makeOpts() {
    GameCore::OPTS o;
    // Each pixel is mixed into the running value in turn, so the result depends on the place of a
    // colour as well as on the colour. Only the latest frame's hash is kept.
    o.onFrame = [this](const uint32_t* f) {
      uint64_t h = 1469598103934665603ull;
      for (int i = 0; i < 256 * 240; i++) h = (h ^ f[i]) * 1099511628211ull;
      pictureHash = h;
    };
    return o;
  }
};

// The console reads the cartridge from the build's assets folder as its games folder.
class Game2048 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(GamesFolder() + "/2048.nes"))
      GTEST_SKIP() << "2048.nes was not built (cc65 or python3 missing): " << GamesFolder();
  }

  std::unique_ptr<Game> started(int aFrames = 20) {
    auto g = std::make_unique<Game>();
    // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(g->loaded);
    g->start(aFrames);
    return g;
  }
};

int CountTiles(const Board& b) {
  int n = 0;
  for (int v : b) n += v != 0;
  return n;
}

TEST_F(Game2048, WaitsForStartThenDealsTwoTiles) {
  Game g;
  ASSERT_TRUE(g.loaded);
  g.run(30);
  EXPECT_EQ(g.state(), READY);
  EXPECT_EQ(g.board(), Board{});
  EXPECT_EQ(g.text(28, 4, 24), "      PRESS  START      ");
  // A direction press must neither leave READY nor put a tile on the board.
  g.move(LEFT);  // only Start begins
  EXPECT_EQ(g.state(), READY);
  EXPECT_EQ(g.board(), Board{});

  g.press(CONTROLLER::BUTTON_START);
  EXPECT_EQ(g.state(), PLAYING);
  EXPECT_EQ(g.score(), 0);
  const Board b = g.board();
  EXPECT_EQ(CountTiles(b), 2) << Show(b);
  for (int v : b) EXPECT_TRUE(v == 0 || v == 1 || v == 2) << Show(b);
}

// Each game differs only in how many frames pass before Start. The seeds must all differ, while
// two different seeds may still deal the same two tiles, so four different boards out of six are
// enough.
TEST_F(Game2048, FramesBeforeStartSeedTheRandomSource) {
  std::set<int> seeds;
  std::set<Board> boards;
  for (int wait : {5, 17, 40, 77, 150, 301}) {
    auto g = started(wait);
    seeds.insert(g->ram(RNG) | g->ram(RNG + 1) << 8);
    boards.insert(g->board());
  }
  EXPECT_EQ(seeds.size(), 6u);
  EXPECT_GE(boards.size(), 4u);
  // the same wait gives the same game
  EXPECT_EQ(started(40)->board(), started(40)->board());
}

// A Board given with fewer than 16 numbers is filled up with zeros, so the short cases use the top
// row only.
struct SlideCase {
  const char* name;
  Board before;
  Dir dir;
  Board after;  // without the new tile
  int gained;
};

// Values are exponents and gains are tile values: {1, 1, 1, 1} is four 2s, which become two 4s and
// gain 4 + 4 = 8.
const SlideCase SLIDES[] = {
    {"merge_once", {1, 1, 1, 1}, LEFT, {2, 2, 0, 0}, 8},
    {"merge_once_right", {1, 1, 1, 1}, RIGHT, {0, 0, 2, 2}, 8},
    {"merged_tile_does_not_merge_again", {1, 1, 2, 0}, LEFT, {2, 2, 0, 0}, 4},
    {"three_equal_merge_the_leading_pair", {3, 3, 3, 0}, RIGHT, {0, 0, 3, 4}, 16},
    {"two_pairs", {2, 2, 1, 1}, RIGHT, {0, 0, 3, 2}, 12},
    {"gap_between_equals", {1, 0, 0, 1}, LEFT, {2, 0, 0, 0}, 4},
    {"slide_without_merge", {0, 2, 0, 3}, LEFT, {2, 3, 0, 0}, 0},
    {"column_up", {1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}, UP, {2, 0, 0, 0, 3, 0, 0, 0}, 12},
    {"column_down",
     {0, 4, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0},
     DOWN,
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0},
     32},
    {"whole_board_down",
     {1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 5, 6, 7, 8},
     DOWN,
     {0, 0, 0, 0, 0, 0, 0, 0, 2, 3, 4, 5, 6, 7, 8, 9},
     4 + 8 + 16 + 32 + 64 + 128 + 256 + 512},
    {"to_2048", {10, 10, 0, 0}, LEFT, {11, 0, 0, 0}, 2048},
    {"beyond_2048", {0, 0, 11, 11}, LEFT, {12, 0, 0, 0}, 4096},
    {"largest_tile_does_not_merge", {0, 17, 17, 0}, LEFT, {17, 17, 0, 0}, 0},
    {"null_move", {1, 2, 1, 2}, LEFT, {1, 2, 1, 2}, 0},
    {"null_move_up", {1, 2, 3, 4, 0, 0, 0, 0}, UP, {1, 2, 3, 4, 0, 0, 0, 0}, 0},
    {"null_move_full_row", {3, 4, 5, 6}, RIGHT, {3, 4, 5, 6}, 0},
};

class Slides : public Game2048, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(Slides, GiveTheBoardAndScore) {
  const SlideCase& c = GetParam();
  // The reference is checked against the hand-written case first, so a later failure in this test
  // points at the game and not at Slide.
  ASSERT_EQ(Slide(c.before, c.dir).board, c.after) << "the reference disagrees with the case";
  auto g = started();
  g->setBoard(c.before);
  // A score other than zero shows that the gain is added to the old score instead of replacing it.
  g->setScore(100);
  g->run(2);
  g->move(c.dir);
  const Board b = g->board();
  EXPECT_EQ(g->score(), 100 + c.gained);
  EXPECT_EQ(g->state(), PLAYING);
  if (c.after == c.before) {
    EXPECT_EQ(b, c.before) << "a move that changes nothing adds no tile";
    return;
  }
  int added = 0;
  for (int i = 0; i < 16; i++) {
    // What differs from the expected slide can only be the new tile: it has to lie on a cell the
    // slide left empty and be a 2 or a 4, stored as 1 or 2.
    if (b[i] == c.after[i]) continue;
    EXPECT_EQ(c.after[i], 0) << "cell " << i << ": " << Show(b);
    EXPECT_TRUE(b[i] == 1 || b[i] == 2) << "cell " << i << ": " << Show(b);
    added++;
  }
  EXPECT_EQ(added, 1) << Show(b);
}

INSTANTIATE_TEST_SUITE_P(Game2048, Slides, ::testing::ValuesIn(SLIDES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Game2048, ActsOnNewPressesOnly) {
  auto g = started();
  g->setBoard({0, 0, 0, 1});
  g->run(2);
  g->nes.controllers[0].buttonDown(CONTROLLER::BUTTON_LEFT);
  g->run(30);
  // The slide brings the single tile to the left edge and adds one, which makes two. Any further
  // move that changed the board would add a third.
  EXPECT_EQ(CountTiles(g->board()), 2) << "a held button moved more than once: " << Show(g->board());
  g->nes.controllers[0].buttonUp(CONTROLLER::BUTTON_LEFT);
  g->run(2);
  // A, B and Select do nothing
  const Board before = g->board();
  for (int b : {CONTROLLER::BUTTON_A, CONTROLLER::BUTTON_B, CONTROLLER::BUTTON_SELECT}) g->press(b);
  EXPECT_EQ(g->board(), before);
  EXPECT_EQ(g->state(), PLAYING);
}

TEST_F(Game2048, GameOverWhenNoMoveIsLeft) {
  auto g = started();
  // After the slide one cell stays empty; whatever comes there, nothing can merge.
  g->setBoard({3, 4, 3, 4, 4, 3, 4, 3, 3, 4, 3, 4, 0, 5, 6, 5});
  g->run(2);
  // The last row 0, 5, 6, 5 becomes 5, 6, 5, 0. The new 1 or 2 must land in the last cell, beside
  // a 5 and below a 4, so the full board has no equal neighbours.
  g->move(LEFT);
  EXPECT_EQ(g->state(), OVER) << Show(g->board());
  g->run(12);
  EXPECT_EQ(g->text(28, 4, 24), " GAME OVER  PRESS START ");
  const Board over = g->board();
  // These presses also show that only Start leaves the OVER state.
  for (Dir d : {LEFT, RIGHT, UP, DOWN}) g->move(d);
  EXPECT_EQ(g->board(), over) << "the board moved after the game was over";
  EXPECT_EQ(g->state(), OVER);
}

TEST_F(Game2048, FullBoardWithAMergeLeftIsNotOver) {
  auto g = started();
  g->setBoard({3, 4, 3, 4, 4, 3, 4, 3, 3, 4, 3, 4, 4, 3, 3, 5});  // a pair across the last row
  g->run(10);
  EXPECT_EQ(g->state(), PLAYING);
  g->setBoard({3, 4, 3, 4, 4, 3, 4, 3, 3, 4, 3, 4, 3, 5, 4, 3});  // a pair down the first column
  g->run(10);
  EXPECT_EQ(g->state(), PLAYING);
  // A checkerboard of 3s and 4s has no equal neighbours. No button is pressed here, so the game
  // has to find the end from the board alone.
  g->setBoard({3, 4, 3, 4, 4, 3, 4, 3, 3, 4, 3, 4, 4, 3, 4, 3});
  g->run(10);
  EXPECT_EQ(g->state(), OVER);
}

TEST_F(Game2048, StartRestarts) {
  auto g = started();
  g->setBoard({3, 4, 3, 4, 4, 3, 4, 3, 3, 4, 3, 4, 4, 3, 4, 3});
  g->setScore(5000);
  g->run(4);
  ASSERT_EQ(g->state(), OVER);
  g->press(CONTROLLER::BUTTON_START);
  EXPECT_EQ(g->state(), PLAYING);
  EXPECT_EQ(g->score(), 0);
  EXPECT_EQ(CountTiles(g->board()), 2) << Show(g->board());
  g->run(12);
  // The restart must also wipe the game over message from the row.
  EXPECT_EQ(g->text(28, 4, 24), std::string(24, ' '));

  // also in the middle of a game
  g->setBoard({5, 6, 7, 8, 1, 1});
  g->setScore(300);
  g->press(CONTROLLER::BUTTON_START);
  EXPECT_EQ(g->state(), PLAYING);
  EXPECT_EQ(g->score(), 0);
  EXPECT_EQ(CountTiles(g->board()), 2) << Show(g->board());
}

// Hundreds of moves in all directions agree with the reference rules; the new tiles land on
// every cell and are a 4 about one time in ten.
TEST_F(Game2048, LongPlayFollowsTheRules) {
  auto g = started(33);
  // A fixed starting value gives the same sequence of directions in each run, so a failure can be
  // repeated.
  uint32_t lcg = 12345;
  int added = 0, fours = 0, games = 1, moves = 0;
  std::set<int> cells;
  int score = 0;
  for (int step = 0; step < 400; step++) {
    // Checked before each move, as the previous step may have ended the game. The expected score
    // starts again with the new game, while the tile counts go on.
    if (g->state() == OVER) {
      g->press(CONTROLLER::BUTTON_START);
      ASSERT_EQ(g->state(), PLAYING);
      score = 0;
      games++;
    }
    lcg = lcg * 1103515245u + 12345u;
    // Bits 16 and 17 are used because the lowest bits of such a generator repeat after a few
    // steps.
    const Dir d = static_cast<Dir>((lcg >> 16) & 3);
    const Board before = g->board();
    const Slid want = Slide(before, d);
    g->move(d);
    const Board b = g->board();
    score += want.gained;
    // The score is summed over the whole game, so a wrong gain is caught at the very move that
    // caused it.
    ASSERT_EQ(g->score(), score) << DIR_NAME[d] << " from " << Show(before);
    if (!want.moved) {
      ASSERT_EQ(b, before) << DIR_NAME[d];
      continue;
    }
    moves++;
    // Stays -1 until the one cell that differs from the reference is found; a second difference
    // fails the test at once.
    int newCell = -1;
    for (int i = 0; i < 16; i++) {
      if (b[i] == want.board[i]) continue;
      ASSERT_EQ(newCell, -1) << DIR_NAME[d] << " from " << Show(before) << " gave " << Show(b);
      ASSERT_EQ(want.board[i], 0);
      newCell = i;
    }
    ASSERT_NE(newCell, -1) << "no new tile after " << DIR_NAME[d] << " from " << Show(before);
    ASSERT_TRUE(b[newCell] == 1 || b[newCell] == 2);
    added++;
    fours += b[newCell] == 2;
    cells.insert(newCell);
  }
  EXPECT_GT(moves, 200);
  EXPECT_GE(games, 2) << "random play should lose at least once in 400 presses";
  EXPECT_EQ(cells.size(), 16u);
  // Whole-number bounds of 4 and 18 percent around the expected tenth. With 300 new tiles, 13 to
  // 53 fours pass.
  EXPECT_GT(fours * 100, added * 4) << fours << " fours in " << added;
  EXPECT_LT(fours * 100, added * 18) << fours << " fours in " << added;
}

TEST_F(Game2048, ScoreIsShownInDecimal) {
  auto g = started();
  struct Case {
    int score;
    const char* shown;
  };
  // The text is right-aligned in columns 10 to 27, so the spaces in front shrink as digits are
  // added. The last three scores need the third score byte, being above 65535.
  for (const Case& c : {Case{0, "           SCORE 0"}, Case{8, "           SCORE 8"},
                        Case{2048, "        SCORE 2048"}, Case{100000, "      SCORE 100000"},
                        Case{1234567, "     SCORE 1234567"}, Case{3932100, "     SCORE 3932100"}}) {
    g->setScore(c.score);
    g->run(10);
    EXPECT_EQ(g->text(2, 10, 18), c.shown);
  }
  EXPECT_EQ(g->text(2, 4, 4), "2048");
}

// Every value has its own look, each cell one palette, and a cell shows the same tiles
// wherever it is.
TEST_F(Game2048, CellsShowTheirValues) {
  auto g = started();
  Board a;
  // Each cell holds its own number, so one board shows the values 0 to 15. Cell 0 is empty, which
  // keeps the game from being over.
  for (int i = 0; i < 16; i++) a[i] = i;
  g->setBoard(a);
  g->run(15);
  std::set<std::vector<int>> looks;
  std::vector<std::vector<int>> first;
  for (int i = 0; i < 16; i++) {
    first.push_back(g->cellTiles(i));
    looks.insert(first.back());
    EXPECT_EQ(g->cellPalettes(i).size(), 1u) << "cell " << i;
  }
  EXPECT_EQ(looks.size(), 16u);
  Board r;
  for (int i = 0; i < 16; i++) r[i] = 15 - i;
  g->setBoard(r);
  g->run(15);
  // Cell i now holds 15 - i, the value that cell 15 - i held on the first board.
  for (int i = 0; i < 16; i++) EXPECT_EQ(g->cellTiles(i), first[15 - i]) << "cell " << i;
  // the values beyond: 16 and 17
  g->setBoard({16, 17, 16, 17});
  g->run(15);
  EXPECT_EQ(g->cellTiles(0), g->cellTiles(2));
  EXPECT_NE(g->cellTiles(0), g->cellTiles(1));
}

// The picture goes from one board to the next in one step: no half-drawn frame between.
TEST_F(Game2048, AMoveChangesThePictureAtOnce) {
  auto g = started();
  // every cell changes: more than one vertical blank of drawing
  g->setBoard({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 0});
  g->run(20);
  const uint64_t still = g->pictureHash;
  // The hash has to be steady before the press, or the changes counted below could come from
  // something other than the move.
  g->run(5);
  EXPECT_EQ(g->pictureHash, still) << "the picture changes without a move";
  int changes = 0;
  uint64_t last = still;
  g->nes.controllers[0].buttonDown(CONTROLLER::BUTTON_RIGHT);
  for (int f = 0; f < 30; f++) {
    // Releases after two frames, as press() does, but inside the loop so that each frame's hash
    // can be compared.
    if (f == 2) g->nes.controllers[0].buttonUp(CONTROLLER::BUTTON_RIGHT);
    g->run(1);
    if (g->pictureHash != last) changes++;
    last = g->pictureHash;
  }
  // The last row 10, 11, 12, 0 slides to 0, 10, 11, 12, whatever new tile appears elsewhere.
  EXPECT_EQ(g->board()[15], 12) << "the move did not happen";
  // Drawing the board piece by piece over several frames would change the hash more than once.
  EXPECT_EQ(changes, 1);
}

}  // namespace
