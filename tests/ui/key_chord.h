// Real key presses into the system's input queue, as a keyboard makes them:
// the held keys go down, the key is pressed and released, the held keys come up
// in reverse order. The window tests and the window benchmark both press keys so.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <iterator>
#include <vector>

namespace driver {

// e.g. SendChord({VK_CONTROL, VK_SHIFT}, 'C'); SendChord({}, VK_RETURN)
inline void SendChord(std::initializer_list<WORD> held, WORD key) {
    std::vector<INPUT> inputs;
    auto add = [&](WORD vk, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = vk;
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    };
    for (const WORD modifier : held) add(modifier, false);
    add(key, false);
    add(key, true);
    for (auto it = std::rbegin(held); it != std::rend(held); ++it) add(*it, true);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace driver
