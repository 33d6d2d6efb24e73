// Announcements in a web page: Qt's platform for WebAssembly gives the browser no accessible tree
// of the window, which is a canvas. The page carries a live region of its own, an element with
// aria-live="assertive" and the id "announcements", and the program puts each text into it as a
// new paragraph, in place of the last: a new node is read out even where its text is the text
// before, as after the same wrong answer twice. A page without the region hears nothing.

#include "announce.h"

#include <QByteArray>

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(void, ShowInLiveRegion, (const char *text), {
    const region = document.getElementById("announcements");
    if (!region)
        return;
    const line = document.createElement("p");
    line.textContent = UTF8ToString(text);
    region.replaceChildren(line);
});
// clang-format on

} // namespace

void AnnounceToScreenReader(QWidget *, const QString &text)
{
    ShowInLiveRegion(text.toUtf8().constData());
}
