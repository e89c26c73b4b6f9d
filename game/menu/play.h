// play — the environment and colour screen: free mode, fifteen environment levels in three
// environments, and the colour preview and pick.
//
// At start it opens the level buttons that each environment's lock mark allows and restores
// the model and pager page of the stored colour. Level buttons store the chosen level under
// their environment's key and load "Game"; colour buttons preview and store the colour.
// Depends on: engine UI and audio, the settings keys, the sound rule, level_locks.
#pragma once

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/reflection_fwd.h"
#include "engine/ui/canvas.h"
#include "game/state/environment_codes.h"

namespace game {

class play : public engine::Behaviour {
public:
    void start() override;

    // Level operations: store the level, load "Game", show the loading canvas.
    void level1();
    void level2();
    void level3();
    void level4();
    void level5();
    void level6();
    void level7();
    void level8();
    void level9();
    void level10();
    void level11();
    void level12();
    void level13();
    void level14();
    void level15();
    void FreeMode();

    // Regular colours: preview, store "CarColor", show `select`.
    void Blue();
    void black();
    void red();
    void Silver();
    void Brown();
    // Extra colours: preview only, mark the colour's extra key.
    void BlueExtra();
    void redExtra();
    void SilverExtra();
    void BrownExtra();

    void left();   // pager toward the last page
    void Right();  // pager toward the first page
    void ColorFunction();
    void AnClrFunc();

    // Environment tabs (our addition): store the environment the level scene sets up under
    // "env". The level operations never write it themselves.
    void CityTab();
    void DesertTab();
    void ForestTab();

    // Reflected fields and operations, under the names the scene data uses.
    static void describe(engine::TypeBuilder<play>& type);

    engine::AudioSource* button = nullptr;             // click sound
    engine::Canvas* loadingCanvas = nullptr;           // enabled once a level is chosen
    engine::SceneObject* Cblack = nullptr;             // model of code 2
    engine::SceneObject* cblue = nullptr;              // model of code 5
    engine::SceneObject* cwhite = nullptr;             // model of code 1
    engine::SceneObject* csilver = nullptr;            // model of code 4
    engine::SceneObject* cred = nullptr;               // model of code 3
    std::vector<engine::SceneObject*> Citylevelbtn;    // city levels 2..5 buttons
    std::vector<engine::SceneObject*> Desertlevelbtn;  // desert levels 2..5 buttons
    std::vector<engine::SceneObject*> Forestlevelbtn;  // forest levels 2..5 buttons
    std::vector<engine::SceneObject*> Citylockbtn;     // covers over the city buttons
    std::vector<engine::SceneObject*> Desertlockbtn;   // covers over the desert buttons
    std::vector<engine::SceneObject*> Forestlockbtn;   // covers over the forest buttons
    engine::SceneObject* select = nullptr;             // shown after a regular colour is picked
    engine::SceneObject* Cblackpic = nullptr;          // pager page of code 2 (first)
    engine::SceneObject* cwhitepic = nullptr;          // pager page of code 1
    engine::SceneObject* credpic = nullptr;            // pager page of code 3
    engine::SceneObject* csilverpic = nullptr;         // pager page of code 4
    engine::SceneObject* cbluepic = nullptr;           // pager page of code 5 (last)

private:
    void click();
    void chooseLevel(const char* key, int level);
    void showModel(engine::SceneObject* model);
    void showPage(engine::SceneObject* page);
    void pickRegular(int code);
    void pickExtra(int code);
    void storeEnvironment(Environment env);
};

}  // namespace game
