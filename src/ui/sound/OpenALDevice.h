#pragma once
#include <AL/alc.h>

#include <optional>
#include <string>

namespace quorvel::ui::sound {

// The open OpenAL device with its context, made current on construction and released in reverse
// order on destruction.
class OpenALDevice {
public:
    // Opens the named device, or the default one. Throws IllegalStateError when that fails.
    explicit OpenALDevice(const std::optional<std::string>& deviceName = std::nullopt);
    ~OpenALDevice();
    OpenALDevice(const OpenALDevice&) = delete;
    OpenALDevice& operator=(const OpenALDevice&) = delete;

    // Destroys the context, then closes the device; nothing further happens on destruction.
    void close();
    bool isOpen() const { return mDevice != nullptr; }

private:
    ALCdevice* mDevice = nullptr;
    ALCcontext* mContext = nullptr;
};

}  // namespace quorvel::ui::sound
