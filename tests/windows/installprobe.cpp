// SPDX-FileCopyrightText: 2026-2027 Kalimbara maintainers
// SPDX-License-Identifier: GPL-3.0-or-later

// Tells what Windows knows of an installed product, its shortcut and a signed file, as the shell,
// Programs and Features and Windows Installer read them. One "key=value" line a fact, in UTF-8.
//
//   installprobe entries <display name> <upgrade code>
//       the products Windows Installer has under the upgrade code, and every uninstall entry of
//       that display name (machine and user, 64- and 32-bit views), with the entry's values
//   installprobe shortcut <file name>
//       where the shortcut lies (the Start menu of all users, or the user's), and what it holds
//   installprobe trust <file>
//       what WinVerifyTrust says of the file's Authenticode signature, as an HRESULT
//   installprobe windows
//       the visible top-level windows of the desktop, each with its title and the texts of the
//       controls in it, as a message box shows them
//
// It runs in the Wine prefix or on the Windows computer the product is installed on.

#include "probefacts.h"
// After windows.h, which they build on.
#include <msi.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <softpub.h>
#include <wintrust.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string hex(unsigned long value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%08lx", value);
    return buffer;
}

// A value of an open key as text: strings as they are, numbers in decimal; empty if missing.
std::wstring value(HKEY key, const wchar_t *name, bool *present = nullptr)
{
    DWORD type = 0;
    DWORD size = 0;
    const bool found = RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS;
    if (present)
        *present = found;
    if (!found)
        return {};
    std::vector<BYTE> data(size + sizeof(wchar_t));
    RegQueryValueExW(key, name, nullptr, &type, data.data(), &size);
    if (type == REG_DWORD)
        return std::to_wstring(*reinterpret_cast<const DWORD *>(data.data()));
    if (type == REG_SZ || type == REG_EXPAND_SZ)
        return reinterpret_cast<const wchar_t *>(data.data());
    return L"(type " + std::to_wstring(type) + L")";
}

int entries(const std::wstring &displayName, const std::wstring &upgradeCode)
{
    // What Windows Installer itself knows: every product installed under the upgrade code.
    std::vector<std::wstring> products;
    for (DWORD i = 0;; ++i) {
        wchar_t product[39];
        if (MsiEnumRelatedProductsW(upgradeCode.c_str(), 0, i, product) != ERROR_SUCCESS)
            break;
        products.push_back(product);
    }
    fact("related", std::to_wstring(products.size()));
    for (size_t i = 0; i < products.size(); ++i) {
        const std::string key = "related." + std::to_string(i);
        fact(key + ".code", products[i]);
        // Programs and Features takes an installer's product icon from here.
        wchar_t icon[MAX_PATH] = L"";
        DWORD size = MAX_PATH;
        if (MsiGetProductInfoW(products[i].c_str(), INSTALLPROPERTY_PRODUCTICON, icon, &size) ==
            ERROR_SUCCESS)
            fact(key + ".icon", icon);
    }

    // The uninstall entries of that name, wherever they lie.
    struct Place
    {
        HKEY root;
        REGSAM view;
        const char *name;
    };
    const Place places[] = {{HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, "machine"},
                            {HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, "machine32"},
                            {HKEY_CURRENT_USER, 0, "user"}};
    const wchar_t *names[] = {L"DisplayName",     L"DisplayVersion",  L"Publisher",
                              L"InstallLocation", L"UninstallString", L"Size",
                              L"EstimatedSize",   L"NoModify",        L"WindowsInstaller"};
    int count = 0;
    std::vector<std::wstring> seen;
    for (const Place &place : places) {
        HKEY uninstall;
        if (RegOpenKeyExW(place.root, L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall", 0,
                          KEY_READ | place.view, &uninstall) != ERROR_SUCCESS)
            continue;
        for (DWORD i = 0;; ++i) {
            wchar_t sub[256];
            DWORD length = 256;
            if (RegEnumKeyExW(uninstall, i, sub, &length, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            HKEY entry;
            if (RegOpenKeyExW(uninstall, sub, 0, KEY_READ | place.view, &entry) != ERROR_SUCCESS)
                continue;
            // Where Windows has no separate 32-bit view, both views show the same entry.
            const std::wstring where =
                std::wstring(place.root == HKEY_CURRENT_USER ? L"U" : L"M") + L"\\" + sub;
            bool known = false;
            for (const std::wstring &s : seen)
                known = known || s == where;
            if (!known && value(entry, L"DisplayName") == displayName) {
                seen.push_back(where);
                const std::string key = "entry." + std::to_string(count++);
                fact(key + ".place", std::string(place.name));
                fact(key + ".key", sub);
                for (const wchar_t *name : names) {
                    bool present = false;
                    const std::wstring text = value(entry, name, &present);
                    if (present)
                        fact(key + "." + utf8(name), text);
                }
            }
            RegCloseKey(entry);
        }
        RegCloseKey(uninstall);
    }
    fact("entries", std::to_wstring(count));
    return 0;
}

int shortcut(const std::wstring &fileName)
{
    struct Folder
    {
        const KNOWNFOLDERID &id;
        const char *name;
    };
    const Folder folders[] = {{FOLDERID_CommonPrograms, "common"}, {FOLDERID_Programs, "user"}};
    int found = 0;
    for (const Folder &folder : folders) {
        PWSTR dir = nullptr;
        if (FAILED(SHGetKnownFolderPath(folder.id, 0, nullptr, &dir)))
            continue;
        const std::wstring path = std::wstring(dir) + L"\\" + fileName;
        CoTaskMemFree(dir);
        if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
            continue;
        const std::string key = std::string("shortcut.") + folder.name;
        fact(key, path);
        ++found;

        IShellLinkW *link = nullptr;
        IPersistFile *file = nullptr;
        if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void **>(&link))))
            continue;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file))) &&
            SUCCEEDED(file->Load(path.c_str(), STGM_READ))) {
            wchar_t text[MAX_PATH * 2];
            int index = 0;
            if (SUCCEEDED(link->GetPath(text, MAX_PATH * 2, nullptr, SLGP_RAWPATH)))
                fact(key + ".target", text);
            if (SUCCEEDED(link->GetArguments(text, MAX_PATH * 2)))
                fact(key + ".arguments", text);
            if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH * 2)))
                fact(key + ".workdir", text);
            if (SUCCEEDED(link->GetIconLocation(text, MAX_PATH * 2, &index))) {
                fact(key + ".icon", text);
                fact(key + ".iconindex", std::to_wstring(index));
            }
            if (SUCCEEDED(link->GetDescription(text, MAX_PATH * 2)))
                fact(key + ".description", text);
        }
        if (file)
            file->Release();
        link->Release();
    }
    fact("shortcuts", std::to_wstring(found));
    return 0;
}

int trust(const std::wstring &path)
{
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = path.c_str();
    WINTRUST_DATA data{};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_NONE;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    // Nothing from the network: the chain is judged from what the file and the system hold.
    data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG result = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    std::printf("trust=%s\n", hex(static_cast<unsigned long>(result)).c_str());
    return 0;
}

BOOL CALLBACK noteControl(HWND control, LPARAM out)
{
    auto &texts = *reinterpret_cast<std::vector<std::wstring> *>(out);
    wchar_t text[1024];
    if (GetWindowTextW(control, text, 1024) > 0)
        texts.push_back(text);
    return TRUE;
}

BOOL CALLBACK noteWindow(HWND window, LPARAM count)
{
    if (!IsWindowVisible(window))
        return TRUE;
    int &n = *reinterpret_cast<int *>(count);
    const std::string key = "window." + std::to_string(n++);
    wchar_t title[512] = L"";
    GetWindowTextW(window, title, 512);
    fact(key + ".title", title);
    std::vector<std::wstring> texts;
    EnumChildWindows(window, noteControl, reinterpret_cast<LPARAM>(&texts));
    for (size_t i = 0; i < texts.size(); ++i)
        fact(key + ".text." + std::to_string(i), texts[i]);
    return TRUE;
}

int windows()
{
    int count = 0;
    EnumWindows(noteWindow, reinterpret_cast<LPARAM>(&count));
    fact("windows", std::to_string(count));
    return 0;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    const std::wstring command = argc > 1 ? argv[1] : L"";
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int status = 2;
    if (command == L"entries" && argc == 4)
        status = entries(argv[2], argv[3]);
    else if (command == L"shortcut" && argc == 3)
        status = shortcut(argv[2]);
    else if (command == L"trust" && argc == 3)
        status = trust(argv[2]);
    else if (command == L"windows" && argc == 2)
        status = windows();
    else
        std::fprintf(stderr, "usage: installprobe entries <display name> <upgrade code>\n"
                             "       installprobe shortcut <file name>\n"
                             "       installprobe trust <file>\n"
                             "       installprobe windows\n");
    std::fflush(stdout);
    CoUninitialize();
    return status;
}
