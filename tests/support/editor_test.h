#pragma once

// What the tests of the editor window share: the map as at start-up, and a window on it whose
// messages are collected instead of shown.
#include "model/charmap.h"
#include "tests/support/test_support.h"
#include "ui/udg.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace tavrin::test {

// Toolbar2's button positions (Index), numbered from 1, the gaps 4, 7, 9 and 13 counted.
struct Toolbar2 {
    static constexpr int kNew = 1, kOpen = 2, kSave = 3, kCopy = 5, kPaste = 6, kDel = 8, kInv = 10,
                         kSh = 11, kSv = 12, kTxt = 14, kRem = 15;
};

class EditorTest : public ::testing::Test {
protected:
    // original: the ZX81's own set, from the DATAS folder the build made; windows start on it.
    void Load_Default_Map() {
        ASSERT_TRUE(Read_Original(app_dir, original).ok());
        start = original;
    }

    // A new window on start, not shown yet; what it tells the user goes to messages.
    void Make_Window() {
        udg = std::make_unique<UDG>(start);
        udg->Set_App_Dir(app_dir);
        udg->Set_Message_Sink([this](const QString& text) { messages << text; });
    }

    // The window's map and current character.
    const Bytes& Map() const { return udg->Doc().Map(); }
    int Cur_Char() const { return udg->Doc().Current_Char(); }

    std::filesystem::path app_dir = Datas_Dir().parent_path(); // DATAS/ is looked up from here
    Bytes original;
    Bytes start; // the map the next window starts on
    std::unique_ptr<UDG> udg;
    QStringList messages;
};

} // namespace tavrin::test
