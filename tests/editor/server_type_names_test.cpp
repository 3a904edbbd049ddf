// The server types the editor offers come from the table the runner reads: every name its menu,
// list and wizard write is one the runner's "SERVERTYPE=" takes for the same type.
#include "editor/core/insert_templates.h"
#include "editor/core/server_type_names.h"
#include "ftpclient/listing/server_type_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using ftpclient::TFtpServerType;
using Names = std::vector<std::string_view>;

// Copies a span into a vector, which gtest can compare and print. The views still point at the
// original characters, so the source has to outlive the result.
template <typename Span>
Names AsNames(Span span) {
    return {span.begin(), span.end()};
}

TEST(ServerTypeOffers, MenuListAndWizardInTheirOrder) {
    EXPECT_EQ(AsNames(editor::ServerTypeNames()), (Names{"Auto", "UNIX", "NT/Dos", "OS2", "VMSMultinet", "VMSUCX",
                                                         "MVS", "Mac", "QVT", "NCSA", "VM", "VMVPS", "HP3000"}));
    // The list differs from the menu names only in its first caption, so one index fits both.
    EXPECT_EQ(AsNames(editor::ServerTypeListNames()),
              (Names{"Automatic detect", "UNIX", "NT/Dos", "OS2", "VMSMultinet", "VMSUCX", "MVS", "Mac", "QVT",
                     "NCSA", "VM", "VMVPS", "HP3000"}));
    // The wizard leaves out OS2. From there on its positions are one lower than in the menu names,
    // and an index from one must not be used in the other.
    EXPECT_EQ(AsNames(editor::WizardServerTypeNames()), (Names{"Auto", "UNIX", "NT/Dos", "VMSMultinet", "VMSUCX",
                                                               "MVS", "Mac", "QVT", "NCSA", "VM", "VMVPS", "HP3000"}));
    std::vector<std::pair<std::string_view, int>> menu;
    for (const auto& item : editor::ServerMenuItems()) menu.emplace_back(item.caption, item.index);
    // The index is a position in ServerTypeNames(): "IBM MVS" carries 6, and entry 6 there is
    // "MVS". The item without a caption stands for no type and carries -1.
    EXPECT_EQ(menu, (std::vector<std::pair<std::string_view, int>>{
                        {"&Automatix detect", 0}, {"", -1}, {"Unix compatible", 1}, {"NT/Dos", 2}, {"OS2", 3},
                        {"VMS Multinet", 4}, {"VMS UCX", 5}, {"IBM MVS", 6}, {"MAC Ftpd", 7}, {"QVT", 8},
                        {"NCSA", 9}, {"VM", 10}, {"VMVPS", 11}, {"HP3000", 12}}));
}

// The row of the table that a menu caption stands for.
const ftpclient::ServerTypeRow& RowOfCaption(std::string_view caption) {
    // The last argument is a projection, so the search compares the caption with the menuCaption
    // of each row.
    const auto row = std::ranges::find(ftpclient::ServerTypes, caption, &ftpclient::ServerTypeRow::menuCaption);
    EXPECT_NE(row, ftpclient::ServerTypes.end()) << caption;
    return *row;
}

TEST(ServerTypeOffers, WhatTheMenuWritesTheRunnerReadsAsTheSameType) {
    for (const auto& item : editor::ServerMenuItems()) {
        // An item without a type has no row to look up, and its -1 would become a huge number in
        // the index cast below.
        if (item.index < 0) continue;
        const ftpclient::ServerTypeRow& row = RowOfCaption(item.caption);
        const std::string line = editor::ServerTypeLine("SERVERTYPE=", item.index);
        ASSERT_EQ(line, "SERVERTYPE=\"" + std::string(row.name) + "\"") << item.caption;
        // SERVERTYPE=" takes 12 characters and the closing quote one more. For SERVERTYPE="MVS",
        // 16 characters long, that leaves 16 - 13 = 3, the bare name.
        EXPECT_EQ(ftpclient::ServerTypeOfName(line.substr(12, line.size() - 13)), row.type) << item.caption;
        EXPECT_EQ(editor::ServerTypeListNames()[static_cast<std::size_t>(item.index)], row.listCaption);
    }
}

TEST(ServerTypeOffers, WizardNamesAreNamesTheRunnerKnows) {
    for (std::string_view name : editor::WizardServerTypeNames()) {
        const auto row = std::ranges::find(ftpclient::ServerTypes, name, &ftpclient::ServerTypeRow::name);
        ASSERT_NE(row, ftpclient::ServerTypes.end()) << name;
        EXPECT_EQ(ftpclient::ServerTypeOfName(name), row->type) << name;
        // Two truth values that must differ: "Auto" has to read as fstAuto, and every other name
        // must not.
        EXPECT_NE(ftpclient::ServerTypeOfName(name) == TFtpServerType::fstAuto, name != "Auto") << name;
    }
}

// The runner knows every name the editor offers, and one more.
TEST(ServerTypeOffers, OnlyNetwareIsLeftOutOfTheEditor) {
    // Collected from the runner's side, so a type added to the table but not to the editor's names
    // makes this test fail.
    Names unoffered;
    for (const auto& row : ftpclient::ServerTypes)
        if (std::ranges::find(editor::ServerTypeNames(), row.name) == editor::ServerTypeNames().end())
            unoffered.push_back(row.name);
    EXPECT_EQ(unoffered, Names{"Netware"});
}

}  // namespace
