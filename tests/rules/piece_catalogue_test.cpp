// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/piece_catalogue.h"

#include <gtest/gtest.h>

#include <array>

#include "support/recording_output.h"

namespace kubrano::rules {
namespace {

// Column and row of a mask count from 1 to 4, unlike the field's, which start at 0. The sum is a
// cell count because a mask value is 0 or 1.
int cell_count(int p) {
    int n = 0;
    for (int c = 1; c <= 4; ++c)
        for (int r = 1; r <= 4; ++r) n += mask(p, c, r);
    return n;
}

// The first width columns and height rows of the box must each hold a cell, and the others none. A
// shape stored one step to the right or down, or with a wrong size, fails here.
TEST(PieceCatalogue, EveryOrientationHasFourCellsPushedIntoTheTopLeftOfItsBox) {
    for (int p = 0; p < orientation_count; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(cell_count(p), 4);
        for (int c = 1; c <= 4; ++c) {
            bool any = false;
            for (int r = 1; r <= 4; ++r) any = any || mask(p, c, r);
            EXPECT_EQ(any, c <= width(p)) << "column " << c;
        }
        for (int r = 1; r <= 4; ++r) {
            bool any = false;
            for (int c = 1; c <= 4; ++c) any = any || mask(p, c, r);
            EXPECT_EQ(any, r <= height(p)) << "row " << r;
        }
    }
}

TEST(PieceCatalogue, LowColIsTheLeftmostColumnReachingTheBottomBoxRow) {
    for (int p = 0; p < orientation_count; ++p) {
        // The result counts from 0 and the mask from 1, hence c - 1. The loop stops at the first
        // hit, so the leftmost column wins; -1 would mean an empty bottom row.
        int derived = -1;
        for (int c = 1; c <= width(p) && derived < 0; ++c)
            if (mask(p, c, height(p))) derived = c - 1;
        EXPECT_EQ(low_col(p), derived) << p;
    }
}

TEST(PieceCatalogue, MasksAreStoredColumnByColumn) {
    // Orientation 10 is XXX / ..X: its only second-row cell is in the third column, byte 9.
    const auto& cells = piece_shapes[10].cells;
    // A byte's index is four times the column plus the row, both from 0: the third column and
    // second row give 2 * 4 + 1 = 9.
    const std::array<std::uint8_t, 16> expected{1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(low_col(10), 2);
    EXPECT_EQ(width(10), 3);
}

TEST(PieceCatalogue, TilesAreSharedByKind) {
    // The index is the orientation. The two bars, 17 and 18, stand at the end, so orientations
    // with one tile need not be adjacent.
    const std::array<int, orientation_count> tiles{2, 5, 5, 1, 1, 2, 2, 2, 2, 3,
                                                   3, 3, 3, 4, 4, 4, 4, 1, 1};
    for (int p = 0; p < orientation_count; ++p) EXPECT_EQ(tile(p), tiles[p]) << p;
}

TEST(PieceCatalogue, RotationsCycleWithinTheirKind) {
    for (int p = 0; p < orientation_count; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(rotate_left(rotate_right(p)), p);
        EXPECT_EQ(rotate_right(rotate_left(p)), p);
        int q = p;
        // The square has one orientation, 1 to 4 and the two bars turn in pairs, and 5 to 16 in
        // groups of four.
        const int cycle = p == 0 ? 1 : (p <= 4 || p >= 17) ? 2 : 4;
        for (int i = 0; i < cycle; ++i) {
            q = rotate_left(q);
            // No earlier turn may come back to the start, otherwise a pair would also pass as a
            // cycle of four.
            if (i + 1 < cycle) {
                EXPECT_NE(q, p);
            }
        }
        EXPECT_EQ(q, p);
    }
    // Turning left goes up by one within a group and wraps at its end, 16 to 13. Turning right
    // from 5 wraps the other way, to 8.
    EXPECT_EQ(rotate_left(5), 6);
    EXPECT_EQ(rotate_right(5), 8);
    EXPECT_EQ(rotate_left(16), 13);
    EXPECT_EQ(rotate_left(17), 18);
}

TEST(PieceCatalogue, DrawReseedsFromTheTimeOfDayBeforeEveryDraw) {
    testing::ScriptedRandom random({17, 3});
    testing::FixedTimeOfDay clock(5000);
    EXPECT_EQ(draw_orientation(random, clock), 17);
    EXPECT_EQ(draw_orientation(random, clock), 3);
    // The test clock moves on by one with each reading, so two draws leave seeds 5000 and 5001.
    EXPECT_EQ(random.seeds, (std::vector<std::uint32_t>{5000, 5001}));
    // A bound of 18 leaves out orientation 18, the lying bar.
    EXPECT_EQ(random.bounds, (std::vector<std::uint32_t>{18, 18}));
}

TEST(PieceCatalogue, DrawsAreUniformOverTheEighteenEntryOrientations) {
    Pcg32Random random;
    // Each draw reseeds from this clock, so the test looks at the first number after each of 18000
    // successive seeds, not at one long sequence. Neighbouring seeds must therefore give well
    // spread results.
    testing::FixedTimeOfDay clock(1);
    std::array<int, orientation_count> seen{};
    const int draws = 18000;
    for (int i = 0; i < draws; ++i) ++seen[draw_orientation(random, clock)];
    EXPECT_EQ(seen[lying_bar], 0);
    for (int p = 0; p < drawable_orientations; ++p) {
        // Expected 1000 each; a spread this wide fails only for a broken generator.
        EXPECT_GT(seen[p], 850) << p;
        EXPECT_LT(seen[p], 1150) << p;
    }
}

TEST(PieceCatalogue, SameSeedGivesTheSameSequence) {
    Pcg32Random a(42);
    Pcg32Random b(7);
    // Reseeding has to replace the whole state left by seed 7, so that nothing of the earlier seed
    // shows in the sequence.
    b.reseed(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.below(1000), b.below(1000));
}

}  // namespace
}  // namespace kubrano::rules
