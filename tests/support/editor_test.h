#pragma once

// What the tests of the editor window share: the map as at start-up, and a window on it whose
// messages are collected instead of shown.
#include "model/charmap.h"
#include "tests/support/test_support.h"
#include "ui/udg.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace tavrin::test {

class EditorTest : public ::testing::Test {
protected:
    // state on the ZX81's own set, from the DATAS folder the build made; original keeps it.
    void Load_Default_Map() {
        state.AppDir = Datas_Dir().parent_path();
        ASSERT_TRUE(Load_Original(state).ok());
        original = state.CharMap;
    }

    // A new window on state, not shown yet; what it tells the user goes to messages.
    void Make_Window() {
        udg = std::make_unique<UDG>(state);
        udg->Set_Message_Sink([this](const QString& text) { messages << text; });
    }

    ModMain state;
    Bytes original;
    std::unique_ptr<UDG> udg;
    QStringList messages;
};

} // namespace tavrin::test
