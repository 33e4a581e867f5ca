// Adverts through the automation driver: the `ad` command chooses how the scripted host answers,
// the snapshot lists what was asked for, and an answer with nothing waiting is refused.
#include "WorldFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using RunResult = testing_support::CommandResult;

// Runs complete scripts through the headless driver, each written as ads.txt in the folder given.
// The scripts carry their own asserts, so an exit code of 0 means that they held, and the output
// is attached to explain a failure. An `ad` command sets how later requests are answered, so it
// has to come before the tap that makes the request.
RunResult RunScript(const std::string& script, const testing_support::TempDir& dir) {
    return testing_support::RunHeadlessScript(dir, "ads.txt", script);
}

// To the revive offer: the start, a death, the panel a second later.
const std::string kToTheOffer = "wait 2s\ntap MainUIPanel/StartBtn\nset health 0\nwait 1.1s\n";

TEST(AdvertScript, TheHostAnswersAsTheScriptSays) {
    struct Case {
        const char* name;
        std::string script;
    };
    // The 20 second wait in the first row shows that a pending request does not time out into a
    // refusal. The third row gives no `ad` command and asserts straight after the tap, without a
    // frame between, so the unavailable answer must arrive within the tap itself.
    const Case cases[] = {
        {"a held advert keeps the offer open until it is answered",
         kToTheOffer + "ad pending\n" +
             "tap RebornPanel/Dialog/RebornBtn\nwait 20s\nassert ui.current RebornPanel\n"
             "assert ads.pending.0 Reborn\nad answer watched\nwait 1f\nassert ui.current GameUIPanel\n"
             "assert player.dead false\nassert ads.lastRequest Reborn\n"},
        {"not watched", "ad not-watched\n" + kToTheOffer +
                            "tap RebornPanel/Dialog/RebornBtn\nwait 1f\nassert ui.current GameEndPanel\n"
                            "assert player.dead true\nassert ads.lastRequest GameEnd\n"},
        {"no advert service: not watched at once",
         kToTheOffer + "tap RebornPanel/Dialog/RebornBtn\nassert ui.current GameEndPanel\n"
                       "assert ads.answer unavailable\n"},
        {"the enabled placement", "ad watched\nad enabled true\n" + kToTheOffer +
                                      "assert ads.enabled true\nassert ads.lastEnabledCheck Reborn\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir dir;
        const RunResult run = RunScript(c.script, dir);
        EXPECT_EQ(run.exitCode, 0) << run.output;
    }
}

TEST(AdvertScript, AnAnswerWithNothingWaitingIsRefused) {
    testing_support::TempDir dir;
    const RunResult run = RunScript("wait 2s\nad pending\nad answer watched\n", dir);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("ads.txt:3: ad answer: no advert request is waiting for an answer"),
              std::string::npos)
        << run.output;
}

}  // namespace
