/*
 * Picks columns out of the shared server-type table for the editor's menu, lists and wizard. Each
 * public function builds its list on the first call and keeps it in a static, so the returned
 * spans stay valid between calls. Names, list captions and menu captions pass the same InMenu
 * filter, so one index means the same row in all three; the wizard's list has its own filter and
 * its own indexes.
 */
#include "editor/core/server_type_names.h"

#include "ftpclient/listing/server_type_names.h"

#include <vector>

namespace editor {

namespace {

using ftpclient::ServerTypeRow;

bool InMenu(const ServerTypeRow& row) { return !row.menuCaption.empty(); }
bool InWizard(const ServerTypeRow& row) { return row.inWizard; }

// One column of the rows that `offered` keeps, in table order.
std::vector<std::string_view> Column(bool (*offered)(const ServerTypeRow&), std::string_view ServerTypeRow::*column) {
    std::vector<std::string_view> texts;
    for (const ServerTypeRow& row : ftpclient::ServerTypes)
        if (offered(row)) texts.push_back(row.*column);
    return texts;
}

}  // namespace

std::span<const std::string_view> ServerTypeNames() {
    static const std::vector<std::string_view> names = Column(InMenu, &ServerTypeRow::name);
    return names;
}

std::span<const std::string_view> ServerTypeListNames() {
    static const std::vector<std::string_view> captions = Column(InMenu, &ServerTypeRow::listCaption);
    return captions;
}

std::span<const ServerMenuItem> ServerMenuItems() {
    static const std::vector<ServerMenuItem> items = [] {
        const std::vector<std::string_view> captions = Column(InMenu, &ServerTypeRow::menuCaption);
        std::vector<ServerMenuItem> menu;
        // Captions A, B, C become (A, 0), ("", -1), (B, 1), (C, 2): after the separator an item's
        // position is one ahead of its index, so callers must use `index`.
        for (std::size_t i = 0; i < captions.size(); ++i) {
            menu.push_back({captions[i], static_cast<int>(i)});
            if (i == 0) menu.push_back({"", -1});  // the automatic detection stands apart
        }
        return menu;
    }();
    return items;
}

std::span<const std::string_view> WizardServerTypeNames() {
    static const std::vector<std::string_view> names = Column(InWizard, &ServerTypeRow::name);
    return names;
}

}  // namespace editor
