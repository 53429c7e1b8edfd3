// The battle scene in co-op: this process's game against a partner speaking the wire contract through a
// plain RoomClient, both on a real room server. The partner can be honest or forge what an honest game
// never sends.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/core/Objects.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/combat/Health.h"
#include "game/combat/PlayeMovement.h"
#include "game/combat/PlayerInfoScript.h"
#include "game/combat/WeaponController.h"
#include "game/coop/CoopMatch.h"
#include "game/coop/CoopPrefabs.h"
#include "game/coop/NetGameManager.h"
#include "game/coop/NetworkView.h"
#include "game/coop/RoomService.h"
#include "game/enemies/AIController.h"
#include "game/enemies/EnemyAI.h"
#include "game/match/GameManager.h"
#include "game/match/MasterTracker.h"
#include "game/progress/PlayerProfile.h"
#include "game/screens/LevelEnd.h"
#include "support/BattleFixture.h"
#include "support/CoopBattle.h"
#include "support/CoopFixture.h"
#include "support/DataFixture.h"

namespace {

using namespace vexmoor;
using Player = roomstest::Player;
using std::chrono::milliseconds;
using std::chrono::seconds;
using test::CoopBattle;

constexpr std::int32_t kGrunt = 0;  // the roster's first spawn

// The test runs both ways between the two devices: first what the partner is told to create, then
// what this game builds from the partner's messages, and last a call that must have no effect. The
// game is the master here, and the partner is a bare client whose received messages the test can
// read.
TEST(CoopBattle, TheMastersTankAndEnemiesAppearOnThePartnerAndThePartnersTankFollowsItsStream) {
    CoopBattle c;
    PlayeMovement& mine = c.battle().UntilPlayer();
    EXPECT_TRUE(mine.isMine);
    // This is an ASSERT because the next line takes front() of the same list, which is undefined
    // when the list is empty.
    ASSERT_TRUE(c.Until([&] { return !c.Made(CoopMatch::kPlayerTankPrefab).empty(); }));
    const net::Instantiate tank = c.Made(CoopMatch::kPlayerTankPrefab).front();
    EXPECT_EQ(net::ViewOwner(tank.view), c.game().localNumber());
    EXPECT_FLOAT_EQ(tank.position.x, -5) << "spawn slot 0";

    // The director runs here, the master: its enemies are room objects, copied on the partner.
    const std::int32_t enemy = c.FirstEnemy();
    // A player's tank carries its owner's number in the view id. A room object carries 0 there and
    // has an index from kFirstRoomObjectIndex up, so these two checks tell an enemy from a tank.
    EXPECT_EQ(net::ViewOwner(enemy), 0);
    EXPECT_GE(net::ViewIndex(enemy), net::kFirstRoomObjectIndex);
    EXPECT_EQ(c.net().NumberOfActiveEnemyInSceneForRoom(), 1);

    // The partner's tank: a copy that follows its stream and fires on its call.
    const std::int32_t theirs = c.PartnerTank({3, -13, 0});
    auto* copy = NetworkView::Find(theirs)->GetComponent<PlayeMovement>();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isMine);
    EXPECT_EQ(copy->playerName, "Bob");
    EXPECT_EQ(copy->gameObject().name(), "Network_Opponent");
    EXPECT_EQ(mine.gameObject().name(), "Network_Player");
    // The co-op panels: this device's player first, the partner second, from the room's properties.
    GameManager& match = c.battle().match();
    EXPECT_FALSE(match.m_PlayerInfoPanel->activeSelf());
    ASSERT_TRUE(match.m_CoOpPlayerInfoPanel[1]->activeSelf());
    auto* own = match.m_CoOpPlayerInfoPanel[0]->GetComponent<PlayerInfoScript>();
    auto* other = match.m_CoOpPlayerInfoPanel[1]->GetComponent<PlayerInfoScript>();
    EXPECT_EQ(own->txt_Name->text, "Ada");
    EXPECT_EQ(other->txt_Name->text, "Bob");
    EXPECT_NE(match.Text_Ping->text.find("Region : test-region"), std::string::npos);
    c.partner().client.SendState(theirs, {net::Vec3{3, -10, 0}, net::Quat{}});
    // The tank was placed at y -13 and the state says -10, so y + 10 goes from -3 towards 0. The
    // tolerance accepts a copy that has come within 0.05 of the target.
    ASSERT_TRUE(c.Until([&] { return std::abs(copy->transform().position().y + 10) < 0.05f; }));
    c.partner().client.RemoteCall(theirs, "RPC_PlayerFire", net::CallTarget::Others,
                                  {net::Vec3{3, -10, 0}, ToQuat(180)});
    ASSERT_TRUE(c.Until([&] { return copy->WeaponControllerRef->canonBall->activeSelf(); }));
    // 180 and -180 degrees are the same heading, so the sign is dropped before the comparison.
    EXPECT_NEAR(std::abs(copy->transform().rotationZ()), 180, 0.5);

    // Not the owner: a call addressed to this device's own tank changes nothing.
    const float before = mine.transform().rotationZ();
    c.partner().client.RemoteCall(tank.view, "RPC_PlayerFire", net::CallTarget::Others,
                                  {net::Vec3{0, 0, 0}, ToQuat(before + 90)});
    // A call that must do nothing gives Until no condition to wait for. Time is allowed to pass
    // instead, and then the state is compared with what it was.
    c.Settle();
    EXPECT_FLOAT_EQ(mine.transform().rotationZ(), before);
    EXPECT_FALSE(mine.WeaponControllerRef->canonBall->activeSelf());
}

// A kill report names the killer, the kind of enemy and its view. It counts when the sender is the
// named killer and the kind and view fit the enemy it is addressed to. An accepted report credits
// the view, removes the enemy and sends RPC_DestroyAI to the partner.
TEST(CoopBattle, KillCreditGoesOnlyToTheKillerWhoReportsIt) {
    CoopBattle c;
    c.battle().UntilPlayer();
    const std::int32_t enemy = c.FirstEnemy();
    ASSERT_NE(enemy, 0);
    // The pointer is taken while the enemy lives and last read before the genuine report, which
    // removes the enemy.
    auto* health = NetworkView::Find(enemy)->GetComponent<Health>();
    auto report = [&](const char* killer, const char* kind, std::int32_t view) {
        // The call is always addressed to the enemy while the argument may name another view, so
        // the two can be made to disagree. Each false report below has a single wrong field, so
        // each check has to refuse by itself.
        c.partner().client.RemoteCall(enemy, "RPC_UpdateEnemyCount", net::CallTarget::AllBuffered,
                                      {killer, kind, view});
    };

    // Forged: the partner names this device's player, a wrong kind, another view.
    report("Ada", "Small", enemy);
    report("Bob", "Fast", enemy);
    report("Bob", "Small", enemy + 1);
    c.Settle(milliseconds(300));
    EXPECT_TRUE(CoopMatch::instance->creditedViews.empty());
    EXPECT_EQ(c.GameProperty("s"), 0);
    EXPECT_GT(health->GetHealth(), 0);

    // The partner's own kill: booked here once, the enemy goes, the partner hears of its end.
    report("Bob", "Small", enemy);
    report("Bob", "Small", enemy);
    ASSERT_TRUE(c.Until([&] { return !c.Calls("RPC_DestroyAI").empty(); }));
    EXPECT_EQ(CoopMatch::instance->creditedViews, std::set<std::int32_t>{enemy});
    // The view id is the last argument of RPC_DestroyAI, after a position and a rotation.
    EXPECT_EQ(c.Calls("RPC_DestroyAI").front().args.back(), net::Value(enemy));
    EXPECT_EQ(c.GameProperty("s"), 0) << "the partner's counters are the partner's to write";
    c.Settle();
    // creditedViews is a set and would hide a second booking of the same view. The number of
    // RPC_DestroyAI calls would not, once a second one has had time to arrive.
    EXPECT_EQ(c.Calls("RPC_DestroyAI").size(), 1u);
    // The live counts still match the enemies on the field (the director may have sent more meanwhile).
    int alive = 0;
    // The list can still hold empty references and enemies already being destroyed, and neither
    // counts as alive.
    for (const auto& e : AIController::instance->EnemiesInScene)
        if (e && !e->isDestroying()) ++alive;
    EXPECT_EQ(c.net().NumberOfActiveEnemyInSceneForRoom(), alive);
}

// The reports go straight into NetworkView::Dispatch, since this device has no object to address.
// Nothing is credited in any of the three cases, so the warnings are what tells which check
// stopped each report.
TEST(CoopBattle, AKillReportOnAnEnemyGoneHereIsCheckedLikeAnyOther) {
    CoopBattle c;
    c.battle().UntilPlayer();
    // As the room delivers a report on an enemy this device no longer has (view 777 is none here).
    const std::int32_t gone = net::kFirstRoomObjectIndex + 277;
    // With a live object under this id the reports would take the ordinary path and show nothing
    // about enemies already gone.
    ASSERT_EQ(NetworkView::Find(gone), nullptr);
    const auto deliver = [&](const char* killer, std::int32_t view) {
        // The sender is the partner's number, so "Bob" is a true killer name and "Ada" a false
        // one. No network lies between, so the log can be read without a wait.
        return NetworkView::Dispatch({c.partnerNumber(),
                                      gone,
                                      "RPC_UpdateEnemyCount",
                                      net::CallTarget::AllBuffered,
                                      {killer, "Small", view}});
    };
    const test::LogCapture log;
    deliver("Ada", gone);      // names this device's player
    deliver("Bob", gone + 1);  // another view's id
    deliver("Bob", gone);      // well formed, but no enemy of this run
    const auto said = [&](const std::string& part) {
        // This counts lines, not just presence. The first report gives the sender warning, the
        // second the view warning and the third the enemy warning, one each, so no report sets off
        // another's check.
        return std::count_if(log.warnings().begin(), log.warnings().end(),
                             [&](const std::string& line) { return line.find(part) != std::string::npos; });
    };
    EXPECT_EQ(said("sender not the member named \"Ada\""), 1);
    EXPECT_EQ(said("argument 2 (view)"), 1);
    EXPECT_EQ(said("does not match the enemy"), 1);
    EXPECT_TRUE(CoopMatch::instance->creditedViews.empty());
}

// The opposite direction to the reports above: a kill made here must go out in the form this game
// demands of its partner, and this player's own counters must rise in the room.
TEST(CoopBattle, ThisDevicesKillReachesThePartnerWithItsCredit) {
    CoopBattle c;
    c.battle().UntilPlayer();
    const std::int32_t enemy = c.FirstEnemy();
    ASSERT_NE(enemy, 0);
    // One hit is enough for this enemy, and the name given as the source of the damage comes back
    // as the killer in the credit.
    NetworkView::Find(enemy)->GetComponent<Health>()->TakeDamage("Ada");
    ASSERT_TRUE(c.Until([&] { return !c.Calls("RPC_UpdateEnemyCount").empty(); }));
    const net::RemoteCall credit = c.Calls("RPC_UpdateEnemyCount").front();
    EXPECT_EQ(credit.args, (net::Array{"Ada", "Small", enemy}));
    EXPECT_EQ(credit.view, enemy);
    // The counter is waited for by itself, as the arrival of the credit call does not show that
    // the property has changed too.
    ASSERT_TRUE(c.Until([&] { return c.GameProperty("s") == 1; }));
    EXPECT_EQ(c.GameProperty("st"), 1) << "the first kill of a four-tank stage earns a star";
    EXPECT_EQ(c.Calls("RPC_DestroyAI").size(), 1u);
}

// The loss is followed in order: the shield runs out, a hit takes the lives from 3 to 2, and the
// shield coming on again marks the tank's return. The remaining checks look at the state it
// returns in.
TEST(CoopBattle, ALostTankCostsALifeInTheRoomAndComesBackWhole) {
    CoopBattle c;
    PlayeMovement& mine = c.battle().UntilPlayer();
    auto* health = mine.GetComponent<Health>();
    // The hit has to land on an unshielded tank, so any shield still up is waited out first.
    ASSERT_TRUE(c.Until([&] { return !mine.isShieldOn; }, seconds(8)));
    health->TakeDamage("Enemy");
    ASSERT_TRUE(c.Until([&] { return c.GameProperty("plv") == 2; }));
    ASSERT_TRUE(c.Until([&] { return mine.isShieldOn; }));
    EXPECT_TRUE(mine.enabled());
    // The body is shown and the explosion hidden, so nothing of the death is left on the returned
    // tank.
    EXPECT_TRUE(mine.transform().GetChild(Health::kBodyChild)->gameObject().activeSelf());
    EXPECT_FALSE(mine.transform().GetChild(Health::kPlayerExplosionChild)->gameObject().activeSelf());
    EXPECT_GT(health->GetHealth(), 0);
}

// The stage is lost when neither player has a life left. The partner's lives go to 0 first, then
// this player's last one is taken.
TEST(CoopBattle, TheLastLivesEndTheStageForBoth) {
    CoopBattle c;
    PlayeMovement& mine = c.battle().UntilPlayer();
    c.partner().client.SetLocalPlayerProperties({{"plv", 0}});
    // The partner's 0 must be known here before this tank dies. Otherwise the loss would be judged
    // while the partner still seemed able to play on.
    ASSERT_TRUE(c.Until([&] { return c.net().playeLive(*c.net().FindPlayer(c.partnerNumber())) == 0; }));
    // The id is read before the hit because the tank's destruction is what is checked with it at
    // the end.
    const std::int32_t view = mine.GetComponent<NetworkView>()->viewId;
    // The tank's own count and the room's property are both set to 1, so they agree and a single
    // hit brings the lives to 0.
    mine.PlayerLives = 1;
    c.net().updateLive(*c.net().LocalPlayer(), 1);
    mine.isShieldOn = false;
    mine.GetComponent<Health>()->TakeDamage("Enemy");
    ASSERT_TRUE(c.Until([&] { return c.battle().match().StageResult.has_value(); }));
    // StageResult is empty while the stage runs, then true for a clear and false for a loss.
    // has_value says that it ended, and the value says how.
    EXPECT_FALSE(*c.battle().match().StageResult);
    ASSERT_TRUE(c.Until([&] { return !c.Calls("RPC_LevelCompleted").empty(); }));
    EXPECT_EQ(c.Calls("RPC_LevelCompleted").front().args, net::Array{false});
    ASSERT_FALSE(c.Calls("RPC_DestroyPlayer").empty());
    EXPECT_EQ(c.Calls("RPC_DestroyPlayer").front().args.back(), net::Value(view));
}

// RPC_LevelCompleted is judged by what it claims and who sends it: true from a partner who is not
// the master is refused while enemies remain, but false is accepted and ends the stage.
TEST(CoopBattle, OnlyTheMastersDirectorClearsAStage) {
    CoopBattle c;
    c.battle().UntilPlayer();
    GameManager& match = c.battle().match();
    // The partner is not the master, and this director has enemies left: its "cleared" is refused.
    c.partner().client.RemoteCall(CoopMatch::kBattleViewId, "RPC_LevelCompleted", net::CallTarget::Others,
                                  {true});
    // All four counts are 9, so the small-tank label would read "X 9" whichever place it has in
    // the list.
    c.partner().client.RemoteCall(CoopMatch::kBattleViewId, "RPC_UpdateTankCount", net::CallTarget::Others,
                                  {9, 9, 9, 9});
    c.Settle(milliseconds(300));
    EXPECT_TRUE(match.isGameOn);
    EXPECT_NE(match.SmallTankCountText->text, "X 9");
    // A loss is taken from either side.
    c.partner().client.RemoteCall(CoopMatch::kBattleViewId, "RPC_LevelCompleted", net::CallTarget::Others,
                                  {false});
    ASSERT_TRUE(c.Until([&] { return match.StageResult.has_value(); }));
    EXPECT_FALSE(*match.StageResult);
}

// The roles are swapped: the partner is the master, so this game must spawn nothing itself and
// must move, remove and clear by the partner's calls.
TEST(CoopBattle, OnThePartnerEnemiesFollowTheMastersCalls) {
    CoopBattle c(false, false);
    c.battle().UntilPlayer();
    // The wait gives a director wrongly running here time to send its first enemy.
    c.Settle(seconds(4));
    EXPECT_TRUE(c.Made("GruntTank_Test").empty()) << "the director runs only on the master";
    EXPECT_EQ(AIController::instance->EnemiesInScene.size(), 0u);

    // The partner allocates a room id rather than one of its own, as a master does for enemies.
    const std::int32_t enemy = c.partner().client.AllocateRoomViewId();
    c.partner().client.Instantiate(enemy, "GruntTank_Test", {-1, 11, 0}, {});
    ASSERT_TRUE(c.Until([&] { return NetworkView::Find(enemy) != nullptr; }));
    engine::GameObject& copy = NetworkView::Find(enemy)->gameObject();
    auto* ai = copy.GetComponent<EnemyAI>();
    ASSERT_NE(ai, nullptr);
    EXPECT_FALSE(EnemyAI::coop().IsMine(*ai)) << "the copy's own AI takes no decisions";
    // The call is addressed to the copy, but its first argument names the next view. Direction 3
    // is the one obeyed further down, so the id alone can be the reason for refusal.
    c.partner().client.RemoteCall(enemy, "RPC_MoveToDirection", net::CallTarget::Others,
                                  {enemy + 1, std::int32_t{3}, net::Vec3{-1, 11, 0}, ToQuat(180)});
    // Here the id is right and 9 is the only difference from the call that is obeyed.
    c.partner().client.RemoteCall(enemy, "RPC_MoveToDirection", net::CallTarget::Others,
                                  {enemy, std::int32_t{9}, net::Vec3{-1, 11, 0}, ToQuat(180)});
    c.Settle();
    EXPECT_FLOAT_EQ(copy.transform().position().y, 11)
        << "another view's move and a bad direction do nothing";
    // With both values right the copy drives down from y 11, and passing 9 shows real movement
    // rather than a small correction of its position.
    c.partner().client.RemoteCall(enemy, "RPC_MoveToDirection", net::CallTarget::Others,
                                  {enemy, std::int32_t{3}, net::Vec3{-1, 11, 0}, ToQuat(180)});
    ASSERT_TRUE(c.Until([&] { return copy.transform().position().y < 9; }));
    c.partner().client.RemoteCall(enemy, "RPC_DestroyAI", net::CallTarget::Others,
                                  {net::Vec3{-1, 8, 0}, ToQuat(180), enemy});
    ASSERT_TRUE(c.Until([&] { return NetworkView::Find(enemy) == nullptr; }));
    EXPECT_TRUE(AIController::instance->EnemiesInScene.empty()) << "a grenade must not walk a dead copy";

    // The master's word clears the stage here.
    c.partner().client.RemoteCall(CoopMatch::kBattleViewId, "RPC_LevelCompleted", net::CallTarget::Others,
                                  {true});
    ASSERT_TRUE(c.Until([&] { return c.battle().match().StageResult.has_value(); }));
    EXPECT_TRUE(*c.battle().match().StageResult);
}

// The partner drops out of the room without a word from its game. The test then follows the way
// out: popup, frozen time, OK button, menu scene, with the player's progress as it was.
TEST(CoopBattle, APartnerWhoLeavesBringsThePopupAndOkReturnsToTheMenuIntact) {
    CoopBattle c;
    // The number is set beforehand so that the last line can show that leaving the battle did not
    // change it.
    PlayerProfile::StageNumber(12);
    c.battle().UntilPlayer();
    test::LogCapture log;
    c.partner().client.LeaveRoom();
    ASSERT_TRUE(c.Until([&] { return c.battle().match().m_DisconnectedPopup->activeSelf(); }, seconds(10)));
    EXPECT_TRUE(log.HasError({"[GameManager] the room connection was lost"})) << log.AllErrors();
    EXPECT_EQ(engine::Time::timeScale, 0);
    auto* ok = engine::Find("OkButton")->GetComponent<engine::Button>();
    ASSERT_TRUE(ok->Press());
    // The scene change asked for by the button needs frames to take effect before the active scene
    // is read.
    c.battle().t().Frames(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), 0);
    // The popup stopped time with a scale of 0. Unless it is set back to 1 on the way out, the
    // menu would be frozen as well.
    EXPECT_EQ(engine::Time::timeScale, 1);
    EXPECT_FALSE(PlayerProfile::isLiveMode);
    EXPECT_EQ(PlayerProfile::StageNumber(), 12);
}

// The partner receiving the call and this game being out of the room together show that the call
// went out before the room was left.
TEST(CoopBattle, LeavingForTheMenuTellsThePartner) {
    CoopBattle c;
    c.battle().UntilPlayer();
    c.battle().match().ReturnToMenu();
    ASSERT_TRUE(c.Until([&] { return !c.Calls("RPC_GameDisconnected").empty(); }));
    EXPECT_FALSE(c.game().InRoom());
    EXPECT_EQ(engine::Time::timeScale, 1);
}

// The partner sends the call but stays in the room, so the popup has to come from the call itself
// and not from a member leaving.
TEST(CoopBattle, ThePartnerLeavingForTheMenuBringsThePopup) {
    CoopBattle c;
    c.battle().UntilPlayer();
    test::LogCapture log;
    c.partner().client.RemoteCall(CoopMatch::kBattleViewId, "RPC_GameDisconnected", net::CallTarget::Others);
    ASSERT_TRUE(c.Until([&] { return c.battle().match().m_DisconnectedPopup->activeSelf(); }));
    EXPECT_TRUE(log.HasError({"[GameManager] the room connection was lost"})) << log.AllErrors();
    EXPECT_EQ(engine::Time::timeScale, 0);
}

TEST(CoopBattle, ALostServerBringsThePopupWithinTheClientsTimeout) {
    // Declared before the battle, so the short timeout is in force when the battle is set up and
    // is undone only after the battle is destroyed.
    test::ShortServerTimeout shortTimeout;
    CoopBattle c;
    c.battle().UntilPlayer();
    // The enemies must not end the stage before the loss is noticed.
    EnemyAI::HoldStillForTests = true;
    test::LogCapture log;
    c.server.Kill();
    const auto killed = std::chrono::steady_clock::now();
    // Ten seconds merely keeps a failing run from hanging. The real limit is checked below: the
    // client's timeout plus 700 ms.
    ASSERT_TRUE(c.Until([&] { return c.battle().match().m_DisconnectedPopup->activeSelf(); }, seconds(10)));
    EXPECT_TRUE(log.HasError({"[CoopMatch] connection lost: server lost"})) << log.AllErrors();
    EXPECT_TRUE(log.HasError({"[GameManager] the room connection was lost"})) << log.AllErrors();
    // Within the timeout, and a frame or two of a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - killed, shortTimeout.kTimeout + milliseconds(700));
    EXPECT_EQ(engine::Time::timeScale, 0);
    c.Settle();
}

}  // namespace

namespace {

// The partner is the master here, so it has the right to place drops, and the refusals come from
// the contents of its calls. One pick-up is then tried three times and must count once.
TEST(CoopBattle, PowerUpDropsComeOnlyFromTheMasterAndAreCollectedOnceByTheCollector) {
    CoopBattle c(false);
    c.battle().UntilPlayer();
    GameManager& match = c.battle().match();
    auto drop = [&](net::Vec3 at, std::int32_t id) {
        c.partner().client.RemoteCall(CoopMatch::kBattleViewId, "RPC_ActivatePowerUp",
                                      net::CallTarget::Others, {at, id});
    };
    // The sender is Bob whatever name is passed, so "Ada" makes a claim on behalf of another
    // player.
    auto collect = [&](const char* who) {
        c.partner().client.RemoteCall(CoopMatch::kBattleViewId, "RPC_CollectPowerUpBy",
                                      net::CallTarget::Others, {who});
    };
    collect("Bob");       // nothing on show yet
    drop({0, 0, 0}, 10);  // the key is no drop
    drop({40, 0, 0}, 1);  // off the field
    c.Settle();
    // One pick-up and two drops have been refused by now, so nothing may be on show.
    EXPECT_FALSE(CoopMatch::instance->dropPlaced);
    drop({2, 3, 0}, 2);
    ASSERT_TRUE(c.Until([&] { return CoopMatch::instance->dropPlaced; }));
    EXPECT_EQ(match.PowerupID, 2);
    EXPECT_TRUE(match.PowerupRef->activeSelf());
    // Each applied pick-up is worth points here; count them.
    const int before = MasterTracker::PlayerScore;
    collect("Ada");  // the partner cannot collect for this device's player
    collect("Bob");
    collect("Bob");
    c.Settle();
    // The claim for Ada is refused, the first for Bob scores and clears dropPlaced, and the second
    // finds nothing to take. The difference is therefore one kPowerupPoints, not two or three.
    EXPECT_EQ(MasterTracker::PlayerScore - before, GameManager::kPowerupPoints) << "applied once";
    EXPECT_FALSE(CoopMatch::instance->dropPlaced);
    EXPECT_FALSE(match.PowerupRef->activeSelf());
}

}  // namespace

namespace {

// Gives an empty string for an unset button or one without a text, so a wrong screen fails the
// comparison instead of crashing the test.
std::string LabelOf(const engine::Ref<engine::GameObject>& button) {
    auto* text = button ? button->GetComponentInChildren<engine::Text>(true) : nullptr;
    return text ? text->text : "";
}

// Both players get different kills first, so the end screen has to tell their scores apart. The
// partner then votes three times, and the stage must stay ended until this player votes as well.
TEST(CoopBattle, ALostStageShowsBothPlayersAndRestartsOnlyWhenBothVoteRestart) {
    CoopBattle c;
    c.battle().UntilPlayer();
    const std::int32_t enemy = c.FirstEnemy();
    NetworkView::Find(enemy)->GetComponent<Health>()->TakeDamage("Ada");
    ASSERT_TRUE(c.Until([&] { return c.GameProperty("s") == 1; }));
    c.partner().client.SetLocalPlayerProperties({{"a", 1}, {"st", 2}});
    // The partner's counters must have arrived before the stage ends, because the end screen shows
    // scores made from them.
    ASSERT_TRUE(
        c.Until([&] { return c.net().armoredKillCount(*c.net().FindPlayer(c.partnerNumber())) == 1; }));

    GameManager& match = c.battle().match();
    c.partner().client.RemoteCall(CoopMatch::kBattleViewId, "RPC_LevelCompleted", net::CallTarget::Others,
                                  {false});
    ASSERT_TRUE(c.Until([&] { return match.StageResult.has_value(); }));
    LevelEnd& screen = *LevelEnd::instance;
    EXPECT_TRUE(screen.CoopEndScreen->activeSelf()) << "a co-op loss goes straight to the end, no revive";
    auto* mine = screen.EndScreenPlayer1->GetComponent<MultiplayerUserEndScreen>();
    auto* theirs = screen.EndScreenPlayer2->GetComponent<MultiplayerUserEndScreen>();
    ASSERT_TRUE(mine && theirs);
    EXPECT_EQ(mine->PlayerName->text, "Ada");
    EXPECT_EQ(theirs->PlayerName->text, "Bob");
    // Ada's one small kill is worth 100 and Bob's one armored kill 400, so swapped panels would be
    // noticed.
    EXPECT_EQ(mine->PlayerScore, 100);
    EXPECT_EQ(theirs->PlayerScore, 400);

    // A next vote and a restart vote never add up; one voter counts once.
    c.partner().client.RemoteCall(CoopMatch::kBattleViewId, "RPC_NextButton", net::CallTarget::AllBuffered);
    c.partner().client.RemoteCall(CoopMatch::kBattleViewId, "RPC_RestartButton",
                                  net::CallTarget::AllBuffered);
    c.partner().client.RemoteCall(CoopMatch::kBattleViewId, "RPC_RestartButton",
                                  net::CallTarget::AllBuffered);
    c.Settle();
    // Of the partner's three calls, the next vote belongs to another tally and the second restart
    // is a repeat, which leaves one vote of two.
    EXPECT_EQ(LabelOf(screen.RestartGreenButton), "RESTART (1/2)");
    EXPECT_FALSE(match.isGameOn);
    // This player's vote is the second of two and starts the new run.
    match.RestartButton();
    ASSERT_TRUE(c.Until([&] { return match.isGameOn; }));
    EXPECT_TRUE(CoopMatch::instance->creditedViews.empty()) << "a new run";
    // A new run resets the room's properties too: lives are back at 3, and the small kill counted
    // earlier returns to 0.
    ASSERT_TRUE(c.Until([&] { return c.GameProperty("plv") == 3 && c.GameProperty("s") == 0; }));
}

}  // namespace

namespace {

// The sending side of the power-up calls: the drop goes out as a position and an id, the pick-up
// as the collector's name.
TEST(CoopBattle, TheMastersDropAndThisPlayersPickUpReachThePartner) {
    CoopBattle c;
    c.battle().UntilPlayer();
    GameManager& match = c.battle().match();
    match.ActivatePowerUp({2, 3});
    ASSERT_TRUE(c.Until([&] { return !c.Calls("RPC_ActivatePowerUp").empty(); }));
    const net::Array drop = c.Calls("RPC_ActivatePowerUp").front().args;
    ASSERT_EQ(drop.size(), 2u);
    // get gives null when the value holds another type, so this has to pass before the coordinates
    // are read through the pointer.
    ASSERT_NE(drop[0].get<net::Vec3>(), nullptr);
    EXPECT_NEAR(drop[0].get<net::Vec3>()->x, 2, 0.01);
    EXPECT_NEAR(drop[0].get<net::Vec3>()->y, 3, 0.01);
    // The id is compared with the game's own PowerupID, since the call above gives only a place
    // and leaves the choice of power-up to the game.
    EXPECT_EQ(drop[1], net::Value(std::int32_t{match.PowerupID}));
    match.CollectPowerUpBy("Ada");
    ASSERT_TRUE(c.Until([&] { return !c.Calls("RPC_CollectPowerUpBy").empty(); }));
    EXPECT_EQ(c.Calls("RPC_CollectPowerUpBy").front().args, net::Array{"Ada"});
}

}  // namespace
