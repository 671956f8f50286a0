/*
 * Assembles the game's whole object tree in one pass, between the scene's begin and finish of
 * loading. Managers, camera and canvas come first, because the later builders take pointers to
 * them through a SceneContext filled in on the way. Screens are then added as children of the
 * canvas, so the order of the build calls is also their stacking order. Buttons and panels mostly
 * meet later, by a lookup at press time, which lets the game screen be built before the menus it
 * opens.
 */
#include "scene/game_scene.h"

#include "ads/ad_manager.h"
#include "context/game_context.h"
#include "engine/camera.h"
#include "engine/sprite_renderer.h"
#include "game/board_effects.h"
#include "languages/localizer.h"
#include "pages/review_controller.h"
#include "platform/build_settings.h"
#include "remote/cloud_manager.h"
#include "scene/game_screen.h"
#include "screens/cross_promotion/cross_promotion.h"
#include "screens/daily/daily_panel.h"
#include "screens/first_screen/first_screen.h"
#include "screens/lost/lost_panel.h"
#include "screens/page/page_panel.h"
#include "screens/pause/pause_menu.h"
#include "screens/shop/shop_panel.h"
#include "screens/stage_completed/stage_completed_panel.h"
#include "screens/transfer/transfer_panels.h"
#include "settings/settings_controller.h"
#include "shop/shop_controller.h"
#include "sound/haptic_feedback.h"
#include "sound/sound_manager.h"
#include "widgets/background_view.h"

namespace vx::scene {

void BuildGameScene(Scene& scene) {
    GameContext& run = ContextOf(scene);
    // Fields set after AddComponent, such as the language choices and the board link, are in place
    // when the creation steps run, because those wait for FinishLoading.
    scene.BeginLoading();
    scene.clock().targetFrameRate = scene.clock().displayRefreshRate;
    run.progress.Load();

    // Controllers first, in the order their creation steps must run: language, settings, then the services.
    GameObject* managers = scene.CreateObject("GameManager");
    managers->AddComponent<Localizer>();
    // The sounds come before the settings, so that applying the music switch starts the first screen's music.
    auto* sounds = managers->AddComponent<SoundManager>();
    // Each sound type is paired with its own number as index, so the table's order follows the
    // enum: entry 0 is type 0 with index 0.
    for (int t = 0; t < kSoundTypeCount; ++t)
        sounds->soundTable.push_back({static_cast<SoundType>(t), t});
    auto* settings = managers->AddComponent<SettingsController>();
    settings->languageChoices = {Languages::ENGLISH, Languages::TURKISH, Languages::RUSSIAN};
    auto* ads = managers->AddComponent<AdManager>();
    ads->testMode = run.settings.adTestMode;
    managers->AddComponent<CloudManager>();
    managers->AddComponent<ReviewController>();

    GameObject* camObject = scene.CreateObject("Main Camera");
    camObject->transform().SetPosition({0, Board::kCameraY, -10});
    auto* camera = camObject->AddComponent<Camera>();
    // This is half the visible height: around y -0.14 the view spans from -5.38 to 5.10 in world
    // units.
    camera->orthographicSize = Board::kCameraHalfHeight;
    scene.SetMainCamera(camera);
    auto* framing = camObject->AddComponent<BoardCamera>();

    GameObject* background = scene.CreateObject("Background");
    auto* backgroundSprite = background->AddComponent<SpriteRenderer>();
    // Far below the hint glow's -1, so the picture stays behind the board's sprites.
    backgroundSprite->sortingOrder = -100;
    background->AddComponent<BackgroundView>();

    GameObject* canvasObject = scene.CreateObject("Canvas");
    canvasObject->AddComponent<RectTransform>();
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->worldCamera = camera;
    scene.SetCanvas(canvas);
    // The canvas gets its size before any screen is built, so a builder can derive sizes from its
    // rect.
    canvas->Fit(scene.screen().width, scene.screen().height);

    GameObject* templates = scene.CreateObject("Templates");
    templates->SetActive(false);

    SceneContext ctx;
    ctx.scene = &scene;
    ctx.canvas = &canvasObject->transform();
    ctx.templates = &templates->transform();
    GameObject* level = scene.CreateObject("GameController");
    ctx.game = level->AddComponent<GameController>();
    ctx.board = level->AddComponent<RocketBoard>();
    // The game and its board refer to each other, so both must exist before either link is set.
    ctx.game->board = ctx.board;
    ctx.board->level = ctx.game;
    run.level = ctx.game;
    ctx.animations = scene.CreateObject("AnimationController")->AddComponent<AnimationController>();
    ctx.background = backgroundSprite;
    // BuildGameScreen hands this camera the rects of its top and bottom bars, which bound the
    // space for the board.
    ctx.boardCamera = framing;
    settings->feedbackAddress = run.settings.feedbackAddress;

    BuildTemplates(ctx);
    BuildBoardEffects(ctx);
    // Needs game, animations and scene set in the context, as it uses them without a null check.
    BuildGameScreen(ctx);
    // The panels, from the bottom up: each later one shows over the ones before.
    StageCompletedPanel::Build(ctx.canvas, *ctx.game);
    BuildWinConfetti(ctx);
    LostPanel::Build(ctx.canvas, *ctx.game);
    // The result is kept because the cross-promotion is built inside this screen's area.
    FirstScreen* first = FirstScreen::Build(ctx.canvas, *ctx.game, *settings);
    CrossPromotion::Build(first->area.get(), ctx.templates);
    PauseMenu::Build(ctx.canvas, *settings); // the menus open over the first screen too
    PagePanel::Build(ctx.canvas, run.settings.ServicesBase());
    ShopPanel::Build(ctx.canvas, ctx.background);
    DailyWonPanel::Build(ctx.canvas, *ctx.game);
    BuildTransferPanels(ctx.canvas, *ctx.game); // over the settings, which they open from
    // Finds the pause and undo buttons and the rocket key labels by object name, so it must follow
    // BuildGameScreen; renaming one there leaves its control unset here.
    BuildKeyboard(ctx);

    scene.FinishLoading();
}

} // namespace vx::scene
