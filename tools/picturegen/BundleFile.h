#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tessara/drawable/TextureWrapper.h"

namespace quorvel::tools {

// Writes a texture bundle through the engine's own writer: to "<path>.tmp" first, then renamed,
// so a failed run never leaves a half-written bundle behind.
void writeBundle(
    const std::string& path,
    const std::vector<std::pair<std::string, std::shared_ptr<tessara::drawable::TextureWrapper>>>& pictures);

}  // namespace quorvel::tools
