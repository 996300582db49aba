#pragma once
// Every sound id the game plays, named once: the SoundID of its record in "config/Sound.json"
// (the name follows the record's SoundKey). Screens play sounds by these names only.

// A sound's id, the SoundID of its record.
using RES_SOUND_ID = int;

namespace SoundId {

constexpr RES_SOUND_ID kBgmTitle = 1;        // title music
constexpr RES_SOUND_ID kBgmHall = 2;         // hall music
constexpr RES_SOUND_ID kBgmStation = 3;      // station music
constexpr RES_SOUND_ID kButton = 4;          // button press
constexpr RES_SOUND_ID kReward = 5;          // reward pop-up
constexpr RES_SOUND_ID kPay = 6;             // bill payment
constexpr RES_SOUND_ID kCarArrive = 7;       // car arrives at its station
constexpr RES_SOUND_ID kCarWait = 8;         // car waits to enter
constexpr RES_SOUND_ID kCarDone = 9;         // car finished
constexpr RES_SOUND_ID kStepDone = 10;       // service step done
constexpr RES_SOUND_ID kTitleFigure = 11;    // title figure comes in
constexpr RES_SOUND_ID kTitleStart = 12;     // title tapped
constexpr RES_SOUND_ID kCamera = 13;         // camera
constexpr RES_SOUND_ID kStationChosen = 14;  // station chosen in the hall
constexpr RES_SOUND_ID kEggTouch = 15;       // egg touched
constexpr RES_SOUND_ID kEggOpen = 16;        // egg opens
constexpr RES_SOUND_ID kFace1 = 17;          // face bubble 1
constexpr RES_SOUND_ID kFace2 = 18;          // face bubble 2
constexpr RES_SOUND_ID kFace3 = 19;          // face bubble 3
constexpr RES_SOUND_ID kFace4 = 20;          // face bubble 4
constexpr RES_SOUND_ID kFace5 = 21;          // face bubble 5
constexpr RES_SOUND_ID kFace6 = 22;          // face bubble 6
constexpr RES_SOUND_ID kFaceRain = 23;       // falling faces
constexpr RES_SOUND_ID kFaceCaught = 24;     // face caught
constexpr RES_SOUND_ID kPolish = 25;         // polisher
constexpr RES_SOUND_ID kWiring = 26;         // wiring puzzle
constexpr RES_SOUND_ID kRepairGroove = 27;   // scratch tool
constexpr RES_SOUND_ID kRag = 28;            // rag
constexpr RES_SOUND_ID kRepairOil = 29;      // oil tool
constexpr RES_SOUND_ID kWater = 30;          // water gun
constexpr RES_SOUND_ID kDuster = 31;         // interior tools
constexpr RES_SOUND_ID kRepairCrack = 32;    // crack tool
constexpr RES_SOUND_ID kPump = 33;           // tyre pump
constexpr RES_SOUND_ID kTrashPick = 34;      // trash picked up
constexpr RES_SOUND_ID kTrashBin = 35;       // trash in the bin
constexpr RES_SOUND_ID kCoinFly = 36;        // coins fly
constexpr RES_SOUND_ID kCoinArrive = 37;     // coins arrive
constexpr RES_SOUND_ID kSparkle = 38;        // spot cleaned

}  // namespace SoundId
