#pragma once
// Where a toolkit service (message boxes, file dialogs, modal dialogs, the clipboard) is
// looked up: the real one unless a test double is installed in its place.

#include <utility>

namespace tolvar_ui {

template <class Service>
class ServiceSlot {
public:
    constexpr explicit ServiceSlot(Service& real) : real(real) {}

    Service& Current() const { return installed ? *installed : real; }
    // Installs service (not owned); nullptr puts the real one back. Returns the one installed
    // before, nullptr when that was the real one.
    Service* Install(Service* service) { return std::exchange(installed, service); }

private:
    Service& real;
    Service* installed = nullptr;
};

}  // namespace tolvar_ui
