/*
 * Builds lists of key commands from plain callbacks. The arrows come from one function that the
 * folders screen's list starts with, and the options of the centred cover decide which editing
 * commands follow. The list is a snapshot: it has to be built again when the centred cover
 * changes.
 */
#include "library/screens/folders/FoldersKeys.h"

#include "library/screens/folders/FolderItem.h"
#include "ui/views/SmallExtensions.h"

#include <optional>
#include <string>

namespace lumigra::library {

namespace {

std::shared_ptr<platform::KeyCommand> command(const std::string& input, unsigned flags,
                                              const std::optional<std::string>& title, std::function<void()> action) {
    // An empty action is allowed: the command still exists and does nothing when pressed.
    return ResponderUtils::keyCommandWithInput(input, flags, title, [action = std::move(action)](platform::KeyCommand&) {
        if (action) action();
    });
}

}  // namespace

KeyCommands carouselArrowKeyCommands(bool vertical, std::function<void(int step)> page) {
    auto step = [page](int by) {
        return [page, by] {
            if (page) page(by);
        };
    };
    return {
        command(vertical ? platform::KeyInputUpArrow : platform::KeyInputLeftArrow, 0, std::nullopt, step(-1)),
        command(vertical ? platform::KeyInputDownArrow : platform::KeyInputRightArrow, 0, std::nullopt, step(1)),
    };
}

KeyCommands foldersKeyCommands(bool vertical, std::uint64_t centredOptions, const FoldersKeyActions& actions) {
    constexpr unsigned ctrl = platform::KeyModifierCommand;
    KeyCommands commands = carouselArrowKeyCommands(vertical, actions.page);
    commands.push_back(command("\r", 0, "Open folder", actions.open));
    commands.push_back(command("n", ctrl, "New folder", actions.newFolder));
    if (centredOptions & FolderItemOptionEdit) {
        commands.push_back(command("r", ctrl, "Rename folder", actions.rename));
        commands.push_back(command(",", ctrl, "Edit folder", actions.edit));
    }
    // One command serves both options, so the callback has to tell deleting a folder from emptying
    // the trash itself.
    if (centredOptions & (FolderItemOptionDelete | FolderItemOptionEmptyTrash))
        commands.push_back(command("\b", ctrl, "Delete folder", actions.remove));
    return commands;
}

}  // namespace lumigra::library
