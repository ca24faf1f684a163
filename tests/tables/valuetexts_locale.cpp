// The value texts must not change when the desktop's locale has a decimal comma: the GUI
// toolkit installs that locale into the C library at start-up.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tables/Format.h"
#include "tables/Globals.h"
#include "tables/TableFills.h"
#include "tests/support/TempDir.h"

namespace {

std::string PrintfOneDecimal(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.1f", value);
    return buffer;
}

bool DecimalPointIsComma() {
    return PrintfOneDecimal(6.5) == "6,5";
}

// Switches LC_NUMERIC (or all categories) to a locale whose decimal point is a comma, and
// restores the previous locale and LOCPATH on destruction. Uses an installed German locale
// when there is one, else compiles a minimal one with localedef from sources written here, so
// that no locale package is needed.
class CommaLocale {
public:
    CommaLocale() {
        saved = std::setlocale(LC_ALL, nullptr);
        if (const char* locpath = std::getenv("LOCPATH")) savedLocpath = locpath;
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) {
            if (std::setlocale(LC_ALL, name) && DecimalPointIsComma()) {
                active = true;
                return;
            }
        }
        std::setlocale(LC_ALL, saved.c_str());
        BuildOwn();
    }

    ~CommaLocale() {
        std::setlocale(LC_ALL, saved.c_str());
        if (savedLocpath) {
            setenv("LOCPATH", savedLocpath->c_str(), 1);
        } else {
            unsetenv("LOCPATH");
        }
    }

    CommaLocale(const CommaLocale&) = delete;
    CommaLocale& operator=(const CommaLocale&) = delete;

    bool ok() const { return active; }

private:
    void BuildOwn() {
        const std::string charmap = dir.file("charmap");
        const std::string source = dir.file("numeric");
        {
            std::ofstream out(charmap);
            out << "<code_set_name> TOLVAR-ASCII\n<comment_char> %\n<escape_char> /\n"
                   "<mb_cur_max> 1\n<mb_cur_min> 1\nCHARMAP\n";
            for (int c = 0; c < 128; ++c) {
                char line[32];
                std::snprintf(line, sizeof line, "<U%04X> /x%02x\n", c, c);
                out << line;
            }
            out << "END CHARMAP\n";
        }
        {
            std::ofstream out(source);
            out << "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\n"
                   "grouping 3;3\nEND LC_NUMERIC\n";
        }
        // localedef warns about the categories left out and exits non-zero; what counts is
        // whether the numeric category was written.
        const std::string command = "localedef -c -i '" + source + "' -f '" + charmap + "' '" +
                                    dir.file("tolvarcomma") + "' >/dev/null 2>&1";
        [[maybe_unused]] const int rc = std::system(command.c_str());
        if (!std::filesystem::exists(dir.file("tolvarcomma/LC_NUMERIC"))) return;
        setenv("LOCPATH", dir.path().c_str(), 1);
        active = std::setlocale(LC_NUMERIC, "tolvarcomma") && DecimalPointIsComma();
    }

    ScopedWorkDir dir;
    std::string saved;
    std::optional<std::string> savedLocpath;
    bool active = false;
};

std::vector<ValueNameTable*> OwnTables() {
    return {&DisplayTimeValues,   &LfoPhaseValues,      &PanValues,
            &FilterBalanceValues, &PercentValues,       &ArpClockValues,
            &ArpLengthValues,     &TempoValues,         &DelayClockValues,
            &FeedbackValues,      &SampleHoldValues,    &VocoderFreqValues,
            &VocoderOffsetValues, &ReverbSizeValues,    &ReverbPreDelayValues,
            &DelayTimeValues,     &Delay51FilterValues, &Delay51TapValues};
}

std::vector<ValueNameTable> Snapshot() {
    std::vector<ValueNameTable> copy;
    for (const ValueNameTable* t : OwnTables()) copy.push_back(*t);
    return copy;
}

TEST(ValueTextsUnderLocale, DecimalCommaLocaleChangesNoText) {
    FillDisplayTimeValues();
    FillSoundValueTexts();
    FillSampleVocoderReverbSize();
    FillPreDelayAndDelayTexts();
    const std::vector<ValueNameTable> underC = Snapshot();
    ASSERT_EQ(FeedbackValues.at(8), "6.2%");

    CommaLocale comma;
    ASSERT_TRUE(comma.ok()) << "no locale with a decimal comma could be set up";
    // A printf-based formatter would now write commas, so this test tells the two apart.
    ASSERT_EQ(PrintfOneDecimal(6.25), "6,2");

    InitValueNameTables();
    const std::vector<ValueNameTable> underComma = Snapshot();
    ASSERT_EQ(underComma.size(), underC.size());
    for (std::size_t t = 0; t < underC.size(); ++t) {
        EXPECT_EQ(underComma[t], underC[t]) << "table " << t << " of the list";
    }
    EXPECT_EQ(FormatFixed(1234.5, 1), "1234.5");
    EXPECT_EQ(FormatFixed(6.25, 1), "6.2");
    EXPECT_EQ(FormatInt(-12345, 2), "-12345");
}

}  // namespace
