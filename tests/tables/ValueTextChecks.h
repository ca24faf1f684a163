#pragma once
// What the value-text tests share: a whole table against its expected texts, and single
// entries picked out one by one.

#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "tables/Globals.h"

namespace value_text_checks {

struct WholeTable {
    const char* name;
    const ValueNameTable* table;
    std::vector<std::string> expected;
};

// Keeps the test names readable.
inline void PrintTo(const WholeTable& t, std::ostream* os) {
    *os << t.name;
}

inline std::string WholeTableName(const ::testing::TestParamInfo<WholeTable>& info) {
    return info.param.name;
}

inline void ExpectWholeTable(const WholeTable& t) {
    ASSERT_EQ(t.table->size(), t.expected.size()) << t.name;
    for (std::size_t i = 0; i < t.expected.size(); ++i)
        EXPECT_EQ((*t.table)[i], t.expected[i]) << t.name << " entry " << i;
}

struct Entry {
    const ValueNameTable* table;
    const char* name;
    std::size_t index;
    const char* text;
};

template <std::size_t N>
void ExpectEntries(const Entry (&entries)[N]) {
    for (const Entry& e : entries) {
        ASSERT_LT(e.index, e.table->size()) << e.name << " entry " << e.index;
        EXPECT_EQ((*e.table)[e.index], e.text) << e.name << " entry " << e.index;
    }
}

}  // namespace value_text_checks
