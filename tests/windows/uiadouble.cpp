// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

// A stand-in for UIAutomationCore.dll that records the UI Automation events a program raises, for
// a test under Wine, whose own UIAutomationCore has no notification events. It has the functions
// Qt's UI Automation bridge looks up, and tells as if a client listened; what a program raised is
// read back in the same process through KalimbaraRaised. Installed as the system's DLL in a Wine
// prefix of the test's own (scripts/windows-e2e.sh).

#include <windows.h>

#include <ole2.h>
// Not uiautomation.h: its C API header is no C++ (a parameter named "new").
#include <uiautomationcore.h>

#include <mutex>
#include <string>

namespace {

constexpr PROPERTYID UIA_ControlTypePropertyId = 30003;
constexpr PROPERTYID UIA_NamePropertyId = 30005;

std::mutex lock;
std::wstring raised;
IRawElementProviderSimple *windowProvider = nullptr;

std::wstring PropertyText(IRawElementProviderSimple *provider, PROPERTYID property)
{
    VARIANT value;
    VariantInit(&value);
    if (!provider || FAILED(provider->GetPropertyValue(property, &value)))
        return L"?";
    std::wstring text;
    if (value.vt == VT_BSTR && value.bstrVal)
        text = value.bstrVal;
    else if (value.vt == VT_I4)
        text = std::to_wstring(value.lVal);
    VariantClear(&value);
    return text;
}

} // namespace

extern "C" {

__declspec(dllexport) BOOL WINAPI UiaClientsAreListening()
{
    return TRUE;
}

// The provider a program gives for a window, as a client's request for the window gets it; the
// window asked for last. Kept, never released: a provider may outlive its window here.
__declspec(dllexport) LRESULT WINAPI
    UiaReturnRawElementProvider(HWND, WPARAM, LPARAM, IRawElementProviderSimple *provider)
{
    std::lock_guard<std::mutex> guard(lock);
    if (provider && provider != windowProvider) {
        provider->AddRef();
        windowProvider = provider;
    }
    return 0;
}

__declspec(dllexport) HRESULT WINAPI
    UiaHostProviderFromHwnd(HWND, IRawElementProviderSimple **provider)
{
    if (provider)
        *provider = nullptr;
    return E_NOTIMPL;
}

__declspec(dllexport) HRESULT WINAPI
    UiaRaiseAutomationPropertyChangedEvent(IRawElementProviderSimple *, PROPERTYID, VARIANT,
                                           VARIANT)
{
    return S_OK;
}

__declspec(dllexport) HRESULT WINAPI UiaRaiseAutomationEvent(IRawElementProviderSimple *, EVENTID)
{
    return S_OK;
}

// One line per notification: kind, processing, whether it came from the provider the program gave
// for its window, that provider's control type and name, and the text.
__declspec(dllexport) HRESULT WINAPI
    UiaRaiseNotificationEvent(IRawElementProviderSimple *provider, int kind, int processing,
                              BSTR text, BSTR)
{
    const std::wstring line = std::to_wstring(kind) + L'\t' + std::to_wstring(processing) + L'\t' +
                              (provider && provider == windowProvider ? L"window" : L"other") +
                              L'\t' + PropertyText(provider, UIA_ControlTypePropertyId) + L'\t' +
                              PropertyText(provider, UIA_NamePropertyId) + L'\t' +
                              (text ? text : L"") + L'\n';
    std::lock_guard<std::mutex> guard(lock);
    raised += line;
    return S_OK;
}

// What was raised since the last call, and forgotten.
__declspec(dllexport) const wchar_t *KalimbaraRaised()
{
    static std::wstring taken;
    std::lock_guard<std::mutex> guard(lock);
    taken.swap(raised);
    raised.clear();
    return taken.c_str();
}
}
