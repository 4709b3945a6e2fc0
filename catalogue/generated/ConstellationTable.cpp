// Generated from tools/catalogue_input/constellations.md by tools/gen_catalogue.py; do not edit.

#include "catalogue/CatalogueTables.h"

#include <iterator>

const ConstellationRecord kConstellations[] = {
    {"And ", "Andromeda - the Chained Maiden"}, // 0
    {"Ant ", "Antlia - the Air Pump"}, // 1
    {"Aps ", "Apus - the Bird of Paradise"}, // 2
    {"Aqr ", "Aquarius - the Water Carrier"}, // 3
    {"Aql ", "Aquila - the Eagle"}, // 4
    {"Ara ", "Ara - the Altar"}, // 5
    {"Ari ", "Aries - the Ram"}, // 6
    {"Aur ", "Auriga - the Charioteer"}, // 7
    {"Boo ", "Bootes - the Herdsman"}, // 8
    {"Cae ", "Caelum - the Chisel"}, // 9
    {"Cam ", "Camelopardalis - the Giraffe"}, // 10
    {"Cnc ", "Cancer - the Crab"}, // 11
    {"CVn ", "Canes Venatici - the Hunting Dogs"}, // 12
    {"CMa ", "Canis Major - the Big Dog"}, // 13
    {"CMi ", "Canis Minor - the Small Dog"}, // 14
    {"Cap ", "Capricornus - the Sea Goat"}, // 15
    {"Car ", "Carina - the Keel of the Argo Navis"}, // 16
    {"Cas ", "Cassiopeia - the Queen"}, // 17
    {"Cen ", "Centaurus - the Centaur"}, // 18
    {"Cep ", "Cepheus - the King"}, // 19
    {"Cet ", "Cetus - the Whale"}, // 20
    {"Cha ", "Chamaeleon - the Chameleon"}, // 21
    {"Cir ", "Circinus - the Compass"}, // 22
    {"Col ", "Columba - the Dove"}, // 23
    {"Com ", "Coma Berenices - Berenice's Hair"}, // 24
    {"CrA ", "Corona Australis - the Southern Crown"}, // 25
    {"CrB ", "Corona Borealis - the Northern Crown"}, // 26
    {"Crv ", "Corvus - the Raven"}, // 27
    {"Crt ", "Crater - the Cup"}, // 28
    {"Cru ", "Crux - the Southern Cross"}, // 29
    {"Cyg ", "Cygnus - the Swan"}, // 30
    {"Del ", "Delphinus - the Dolphin"}, // 31
    {"Dor ", "Dorado - the Dolphinfish"}, // 32
    {"Dra ", "Draco - the Dragon"}, // 33
    {"Equ ", "Equuleus - the Little Horse"}, // 34
    {"Eri ", "Eridanus - the Celestial River"}, // 35
    {"For ", "Fornax - the Furnace"}, // 36
    {"Gem ", "Gemini - the Twins"}, // 37
    {"Gru ", "Grus - the Crane"}, // 38
    {"Her ", "Hercules - the Strong Man"}, // 39
    {"Hor ", "Horologium - the Pendulum Clock"}, // 40
    {"Hya ", "Hydra - the Water Serpent"}, // 41
    {"Hyi ", "Hydrus - the Water Snake"}, // 42
    {"Ind ", "Indus - the Indian"}, // 43
    {"Lac ", "Lacerta - the Lizard"}, // 44
    {"Leo ", "Leo - the Lion"}, // 45
    {"LMi ", "Leo Minor - the Little Lion"}, // 46
    {"Lep ", "Lepus - the Hare"}, // 47
    {"Lib ", "Libra - the Scales"}, // 48
    {"Lup ", "Lupus - the Wolf"}, // 49
    {"Lyn ", "Lynx - the Lynx"}, // 50
    {"Lyr ", "Lyra - the Harp"}, // 51
    {"Men ", "Mensa - the Table Mountain"}, // 52
    {"Mic ", "Microscopium - the Microscope"}, // 53
    {"Mon ", "Monoceros - the Unicorn"}, // 54
    {"Mus ", "Musca - the Fly"}, // 55
    {"Nor ", "Norma - the Level"}, // 56
    {"Oct ", "Octans - the Octant"}, // 57
    {"Oph ", "Ophiuchus - the Serpent Holder"}, // 58
    {"Ori ", "Orion - the Great Hunter"}, // 59
    {"Pav ", "Pavo - the Peacock"}, // 60
    {"Peg ", "Pegasus - the Winged Horse"}, // 61
    {"Per ", "Perseus - the Greek Hero"}, // 62
    {"Phe ", "Phoenix - the Firebird"}, // 63
    {"Pic ", "Pictor - the Painter's Easel"}, // 64
    {"Psc ", "Pisces - the Fishes"}, // 65
    {"PsA ", "Piscis Austrinus - the Southern Fish"}, // 66
    {"Pup ", "Puppis - the Stern of the Argo Navis"}, // 67
    {"Pyx ", "Pyxis - the Compass of the Argo Navis"}, // 68
    {"Ret ", "Reticulum - the Reticle"}, // 69
    {"Sge ", "Sagitta - the Arrow"}, // 70
    {"Sgr ", "Sagittarius - the  Archer"}, // 71
    {"Sco ", "Scorpius - the Scorpion"}, // 72
    {"Scl ", "Sculptor - the Sculptor's Tool"}, // 73
    {"Sct ", "Scutum - the Shield"}, // 74
    {"Ser ", "Serpens - the Serpent"}, // 75
    {"Sex ", "Sextans - the Sextant"}, // 76
    {"Tau ", "Taurus - the Bull"}, // 77
    {"Tel ", "Telescopium - the Telescope"}, // 78
    {"Tri ", "Triangulum - the Triangle"}, // 79
    {"TrA ", "Triangulum Australe - the Southern Triangle"}, // 80
    {"Tuc ", "Tucana - the Toucan"}, // 81
    {"UMa ", "Ursa Major - the Big Bear"}, // 82
    {"UMi ", "Ursa Minor - the Small Bear"}, // 83
    {"Vel ", "Vela - the Sails of the Argo Navis"}, // 84
    {"Vir ", "Virgo - the Young Maiden"}, // 85
    {"Vol ", "Volans - the Flying Fish"}, // 86
    {"Vul ", "Vulpecula - the Little Fox"}, // 87
};

static_assert(std::size(kConstellations) == kConstellationCount);
