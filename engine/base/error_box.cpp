// The error box, shown as a system message box until the on-screen box exists.
#include "engine/base/error_box.h"

#include <cstdio>

#include "engine/base/system_services.h"

void ShowErrorBox(std::string line1, std::string line2)
{
    std::string text = std::move(line1);
    if (!line2.empty()) {
        text += '\n';
        text += line2;
    }
    system_services::ShowMessageBox(text, "Error");
}

void ShowErrorBoxNumbers(int a, int b)
{
    char line[64];
    std::snprintf(line, sizeof line, "%d   %d", a, b);
    ShowErrorBox(line, std::string());
}
