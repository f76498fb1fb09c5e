#pragma once

// What the graphical environment's assistant and its test code ask of the explorer through the module's exports.
// An object id is a GUID without braces. Without a current provider these do nothing.

namespace nAssistantUtils {

// These two wait up to half a minute for the provider to be loaded, and give up in silence.
void browseToItem(const char* objectId);
void closeExplorerWindow();

/// Nobody hears of a failure.
void deleteTaskOrChannel(const char* objectId);

} // namespace nAssistantUtils
