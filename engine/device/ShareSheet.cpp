/*
 * Logs the subject and text of a share instead of opening anything.
 */
#include "engine/device/ShareSheet.h"

#include "engine/core/Log.h"

namespace engine {

void DesktopShareSheet::Share(const std::string& text, const std::string& subject) {
    Log::Info("[ShareSheet] would share \"{}\": \"{}\"", subject, text);
}

}  // namespace engine
