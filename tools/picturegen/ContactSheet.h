#pragma once
#include <string>

namespace quorvel::tools {

// Renders every picture of the built media (bundles, tile sets, sprite frames) into PNG contact
// sheets under outDir, with a mock maze per locale, for looking at the art as a whole.
void writeContactSheets(const std::string& mediaDir, const std::string& outDir);

}  // namespace quorvel::tools
