// What the layers above keep per engine: made on first use, kept for the engine's life, gone with it
// after its scenes, so the next engine starts without it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "support/TestEngine.h"

using namespace engine;
using vexmoor::test::TestEngine;

namespace {

std::vector<std::string> gone;  // who went, in order, while an engine was torn down

struct Counter {
    int value = 0;
};

struct Logged {
    std::string name = "logged";
    ~Logged() { gone.push_back(name); }
};

// Asks for another attachment while it goes, as a hook whose captures reach back into the hooks may.
struct AsksWhileGoing {
    ~AsksWhileGoing() {
        gone.push_back("asks");
        Engine::current().attachments().Get<Logged>().name = "made while going";
    }
};

// Reads its attachment in OnDestroy, as a script empties the hooks it filled when the engine goes.
class ReadsOnDestroy : public Component {
public:
    void OnDestroy() override {
        gone.push_back("script sees " + std::to_string(Engine::current().attachments().Get<Counter>().value));
    }
};

TEST(EngineAttachments, OneOfEachTypeLivesAsLongAsItsEngine) {
    {
        TestEngine first;
        auto& attachments = first.engine().attachments();
        attachments.Get<Counter>().value = 7;
        EXPECT_EQ(&attachments.Get<Counter>(), &attachments.Get<Counter>()) << "made once, then found";
        EXPECT_EQ(attachments.Get<Counter>().value, 7);
        first.engine().scenes().Register("Second", [](Scene&) {});
        SceneManager::LoadScene("Second");
        first.Frame();
        EXPECT_EQ(attachments.Get<Counter>().value, 7) << "a scene load keeps it";
    }
    TestEngine next;
    EXPECT_EQ(next.engine().attachments().Get<Counter>().value, 0) << "the next engine starts without it";
}

TEST(EngineAttachments, GoAfterTheScenesLastMadeFirst) {
    gone.clear();
    {
        TestEngine game([](Scene& s) { s.CreateGameObject("Owner").AddComponent<ReadsOnDestroy>(); });
        auto& attachments = game.engine().attachments();
        attachments.Get<Counter>().value = 3;
        attachments.Get<AsksWhileGoing>();
        attachments.Get<Logged>();
    }
    // The one asked for while going was made afresh and went in turn; none outlives its engine.
    EXPECT_EQ(gone, (std::vector<std::string>{"script sees 3", "logged", "asks", "made while going"}));
}

TEST(EngineAttachments, TheEnginesOwnHooksStartEmptyWithEachEngine) {
    {
        TestEngine first;
        Button::onAnyPress() = [](Button&) {};
        Application::onFullscreenChanged() = [](bool) {};
    }
    TestEngine next;
    EXPECT_FALSE(Button::onAnyPress());
    EXPECT_FALSE(Application::onFullscreenChanged());
}

TEST(EngineAttachments, WithNoEngineRunningThereAreNone) {
    EXPECT_THROW((void)Button::onAnyPress(), std::logic_error);
    EXPECT_THROW((void)Application::onFullscreenChanged(), std::logic_error);
}

}  // namespace
