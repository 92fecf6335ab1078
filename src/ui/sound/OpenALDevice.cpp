/*
 * Holds one OpenAL device and its context. The constructor opens the device and makes a new
 * context current. close tears them down in reverse and nulls each handle, so a later close or the
 * destructor releases nothing twice.
 */
#include "ui/sound/OpenALDevice.h"

#include "util/Errors.h"

namespace quorvel::ui::sound {

OpenALDevice::OpenALDevice(const std::optional<std::string>& deviceName) {
    mDevice = alcOpenDevice(deviceName ? deviceName->c_str() : nullptr);
    if (!mDevice) throw IllegalStateError("No OpenAL device could be opened.");
    mContext = alcCreateContext(mDevice, nullptr);
    if (!mContext || alcMakeContextCurrent(mContext) != ALC_TRUE) {
        // A throwing constructor skips the destructor, so the device opened above is released
        // here.
        close();
        throw IllegalStateError("No OpenAL context could be made current.");
    }
}

OpenALDevice::~OpenALDevice() { close(); }

void OpenALDevice::close() {
    if (mContext) {
        if (alcGetCurrentContext() == mContext) alcMakeContextCurrent(nullptr);
        alcDestroyContext(mContext);
        mContext = nullptr;
    }
    if (mDevice) {
        alcCloseDevice(mDevice);
        mDevice = nullptr;
    }
}

}  // namespace quorvel::ui::sound
