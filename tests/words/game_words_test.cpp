// SPDX-License-Identifier: GPL-3.0-or-later
// The words of the game window: the English bytes and typefaces of the attack log, the labels
// and the panels; names that stay literal whatever they hold; and a language that comes as a
// catalogue and needs no change of code.

#include "words/game_words.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>
#include <map>
#include <string>
#include <vector>

namespace kubrano::words {
namespace {

using rules::AttackLogEntry;
using rules::Side;

std::vector<LogRun> runs(std::initializer_list<std::pair<const char*, LogStyle>> list) {
    std::vector<LogRun> out;
    for (const auto& [text, style] : list) out.push_back({QString::fromUtf8(text), style});
    return out;
}

TEST(AttackLogWords, EnglishEntriesKeepTheirBytesAndTypefaces) {
    struct Case {
        AttackLogEntry entry;
        std::vector<LogRun> want;
    };
    const Case cases[] = {
        {{1, 1, Side::computer, "Computer", "Nick"},
         runs({{"1. ", LogStyle::keep},
               {"1 Line added to Computer", LogStyle::attack},
               {" from ", LogStyle::plain},
               {"Nick", LogStyle::name}})},
        {{2, 2, Side::player, "Nick", "Computer"},
         runs({{"2. ", LogStyle::keep},
               {"2 Lines added to Nick", LogStyle::attack},
               {" from ", LogStyle::plain},
               {"Computer", LogStyle::name}})},
        {{12, 4, Side::computer, "Computer", "Ann"},
         runs({{"12. ", LogStyle::keep},
               {"4 Lines added to Computer", LogStyle::attack},
               {" from ", LogStyle::plain},
               {"Ann", LogStyle::name}})},
        // Names are text, whatever they look like: no tag, entity or placeholder in them acts.
        {{3, 2, Side::computer, "<b>&amp;</b>", "%2 <name>x</name> %n"},
         runs({{"3. ", LogStyle::keep},
               {"2 Lines added to <b>&amp;</b>", LogStyle::attack},
               {" from ", LogStyle::plain},
               {"%2 <name>x</name> %n", LogStyle::name}})},
        {{4, 1, Side::player, "Zoë", "Ĳsbrand"},
         runs({{"4. ", LogStyle::keep},
               {"1 Line added to Zoë", LogStyle::attack},
               {" from ", LogStyle::plain},
               {"Ĳsbrand", LogStyle::name}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.victim_name + " / " + std::to_string(c.entry.rows));
        EXPECT_EQ(GameWords::attack_log_entry(c.entry), c.want);
        QString joined;
        for (const LogRun& run : c.want) joined += run.text;
        EXPECT_EQ(GameWords::attack_log_text(c.entry), joined);
    }
}

TEST(LabelWords, CountersAndPanelsReadAsInEnglish) {
    EXPECT_EQ(GameWords::lines_label(0), "Lines 0");
    EXPECT_EQ(GameWords::lines_label(1), "Lines 1");
    EXPECT_EQ(GameWords::lines_label(44), "Lines 44");
    EXPECT_EQ(GameWords::level_label(0), "Level 0");
    EXPECT_EQ(GameWords::level_label(10), "Level 10");
    EXPECT_EQ(GameWords::name_panel("Nick"), "Nick");
    EXPECT_EQ(GameWords::winner_panel("Nick"), "Nick WON!");
    EXPECT_EQ(GameWords::winner_panel("%1 <i>&"), "%1 <i>& WON!");
    EXPECT_EQ(GameWords::name_panel(""), "");
    EXPECT_EQ(GameWords::winner_panel(""), " WON!");
}

TEST(LogRuns, TagsSeparateTheRunsAndAnythingElseIsText) {
    struct Case {
        const char* text;
        std::vector<LogRun> want;
    };
    const Case cases[] = {
        {"plain text", runs({{"plain text", LogStyle::keep}})},
        {"<name>a</name>b<attack>c</attack>",
         runs({{"a", LogStyle::name}, {"b", LogStyle::keep}, {"c", LogStyle::attack}})},
        // Empty runs are left out.
        {"<plain></plain><attack></attack>x", runs({{"x", LogStyle::keep}})},
        // A tag left open runs to the end; a new tag switches without a close.
        {"<attack>a<plain>b", runs({{"a", LogStyle::attack}, {"b", LogStyle::plain}})},
        // Not one of the six tags: text.
        {"<b>x</b> <Name>y", runs({{"<b>x</b> <Name>y", LogStyle::keep}})},
        {"a < b <name", runs({{"a < b <name", LogStyle::keep}})},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(split_log_runs(QString::fromUtf8(c.text)), c.want);
    }
}

TEST(Placeholders, AreFilledOnceAndWhatTheyBringStaysAsItIs) {
    const std::vector<QString> args = {QStringLiteral("%2"), QStringLiteral("B"),
                                       QStringLiteral("%%1")};
    EXPECT_EQ(fill_placeholders(QStringLiteral("%1 and %2, %3"), args), "%2 and B, %%1");
    EXPECT_EQ(fill_placeholders(QStringLiteral("%3%2%1"), args), "%%1B%2");
    // No argument for it, or no digit: left as it is.
    EXPECT_EQ(fill_placeholders(QStringLiteral("%4 %0 % %x 100%"), args), "%4 %0 % %x 100%");
}

// A language as a catalogue would give it: its own order of words, its own plural forms.
class ReorderedLanguage final : public QTranslator {
  public:
    std::map<std::string, std::vector<std::string>> forms;  // source -> singular, plural

    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int n) const override {
        if (std::string(context) != "GameWords") return {};
        const auto found = forms.find(source);
        if (found == forms.end()) return {};
        const std::vector<std::string>& f = found->second;
        return QString::fromStdString(n == 1 || f.size() == 1 ? f.front() : f.back());
    }
};

TEST(Translation, ALanguageReordersTheEntryAndKeepsEachTypefaceOnItsWords) {
    ReorderedLanguage language;
    language
        .forms["%1. <attack>%n Line(s) added to %2</attack><plain> from </plain><name>%3</name>"] =
        {"<name>%3</name><plain> gives </plain><attack>%2 one row</attack> (%1)",
         "<name>%3</name><plain> gives </plain><attack>%2 %n rows</attack> (%1)"};
    language.forms["Lines %n"] = {"%n row", "%n rows"};
    language.forms["%1 WON!"] = {"Victory: %1"};
    ASSERT_TRUE(QCoreApplication::installTranslator(&language));

    EXPECT_EQ(GameWords::attack_log_entry({7, 1, Side::player, "Nick", "Computer"}),
              runs({{"Computer", LogStyle::name},
                    {" gives ", LogStyle::plain},
                    {"Nick one row", LogStyle::attack},
                    {" (7)", LogStyle::keep}}));
    EXPECT_EQ(GameWords::attack_log_text({8, 4, Side::computer, "Computer", "Nick"}),
              "Nick gives Computer 4 rows (8)");
    EXPECT_EQ(GameWords::lines_label(1), "1 row");
    EXPECT_EQ(GameWords::lines_label(3), "3 rows");
    EXPECT_EQ(GameWords::winner_panel("Nick"), "Victory: Nick");
    // What the catalogue lacks stays English.
    EXPECT_EQ(GameWords::level_label(2), "Level 2");

    QCoreApplication::removeTranslator(&language);
    EXPECT_EQ(GameWords::lines_label(3), "Lines 3");
}

}  // namespace
}  // namespace kubrano::words
