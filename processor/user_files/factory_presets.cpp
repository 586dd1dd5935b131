// The factory presets, written by tools/factory_presets (tavrel_factory_presets):
// run it again rather than editing these texts. Each preset's position and "seed"
// give a sound the instrument names as the words after " - " in the preset's name.

#include "processor/user_files/factory_presets.h"

#include <array>

namespace tavrel
{

namespace
{
    // Holds the built-in presets as constant text and hands them out as one read-only view. Each
    // entry pairs a display name with a complete XML document, which carries a chess position in
    // FEN, a seed, the parameter values and a list of tags. Nothing is parsed or checked here: the
    // texts pass unchanged through factoryPresets(), the one way out of the unnamed namespace. The
    // table is fixed at compile time and has no mutable state, so calls need no order and no lock.
    constexpr std::array<FactoryPreset, 38> presets { {
        { "Air Pad - Neon Majority",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Air Pad - Neon Majority" fen="rnbq1b1r/1pppkppp/4p3/pN3n2/7P/P4P2/1PPPP1P1/R1BQKBNR w KQ - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="1439.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="16.0"
              root="0.0" scale="0.0" snap="0.0" vibe="2.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Pad,Smooth,Bright,Wide"/>)preset" },
        { "Air Pad - Silver Bishop Pair",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Air Pad - Silver Bishop Pair" fen="r2qkbnr/1bpppp2/1pn3p1/p2P2Bp/7P/1P6/P1P1PPP1/RN1QKBNR w KQkq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="2185.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="16.0"
              root="0.0" scale="0.0" snap="0.0" vibe="2.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Pad,Smooth,Bright,Wide"/>)preset" },
        { "Brass - Distant Stalemate",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Brass - Distant Stalemate" fen="rn1qk1nr/1ppb1p1p/p2bp1p1/3p4/P3B1P1/4P3/1PPP1P1P/RNBQK1NR w KQkq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="57.0" moves="0.2000000029802322"
              volume="3.576278686523438e-7" category="4.0" root="0.0" scale="0.0"
              snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0" srcA="0.0" srcB="1.0"
              octA="0.0" octB="0.0" octL="0.0" semiA="0.0" semiB="0.0" semiL="0.0"
              detuneA="1.0" fineB="0.0" levelA="1.0" levelB="1.0" layerAdd="0.0"
              filterType="0.0" res="-9.366445397063217e-9" decay="0.9999999403953552"
              sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552" pitchAmt="0.0"
              pitchTime="0.9999999403953552" fxChorus="1.0" fxDelay="1.0" fxReverb="1.0"
              fxDist="1.0" fxComp="1.0" chorusAmt="1.0" delayFb="0.0" size="0.0"
              lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0" haasAdd="0.0" lfoTarget="0.0"
              lfoRate="0.9999999403953552" lfoDepth="0.0" vibrato="1.0" glide="0.9999999403953552"
              voiceMode="0.0" infMaterial="0.699999988079071" infSpace="0.5"
              infKing="0.6000000238418579" infMobility="0.5" infCenter="0.5"
              infActivity="0.5" variation="0.0" hits="0.0" rotate="0.0" gate="0.0"
              swing="0.0" tags="Orch,Hard,Dark"/>)preset" },
        { "Brass - Feral Fianchetto",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Brass - Feral Fianchetto" fen="rnbqk1nr/2ppppb1/p6B/1p6/PP4p1/3P3P/R1P1PPP1/1N1QKBNR w Kkq b6 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="2440.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="4.0"
              root="0.0" scale="0.0" snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Orch,Hard,Dark,Wide"/>)preset" },
        { "Choir - Bright Battery",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Choir - Bright Battery" fen="rnbq1bn1/1pppp1p1/4k2r/p4p1p/P1N1P3/1P1P3P/2P2PP1/R1BQKBNR w KQ - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="309.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="8.0"
              root="0.0" scale="0.0" snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Vocal,Hard,Bright,Wide"/>)preset" },
        { "Choir - Paper Stalemate",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Choir - Paper Stalemate" fen="rn1qkbnr/ppp3p1/3pb2p/4pp2/P3P2P/2N2P2/1PPPB1P1/R1BQK1NR b KQkq h3 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="170.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="8.0"
              root="0.0" scale="0.0" snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Vocal,Hard,Wide"/>)preset" },
        { "Dark Keys - Quiet Sacrifice",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Dark Keys - Quiet Sacrifice" fen="r1bqkb1r/ppppp2p/n5p1/n4p1Q/1P5P/P1R1P3/2PP1PP1/RNB1K1N1 w Qkq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="84.0" moves="0.2000000029802322"
              volume="3.576278686523438e-7" category="7.0" root="0.0" scale="0.0"
              snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0" srcA="0.0" srcB="1.0"
              octA="0.0" octB="0.0" octL="0.0" semiA="0.0" semiB="0.0" semiL="0.0"
              detuneA="1.0" fineB="0.0" levelA="1.0" levelB="1.0" layerAdd="0.0"
              filterType="0.0" res="-9.366445397063217e-9" decay="0.9999999403953552"
              sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552" pitchAmt="0.0"
              pitchTime="0.9999999403953552" fxChorus="1.0" fxDelay="1.0" fxReverb="1.0"
              fxDist="1.0" fxComp="1.0" chorusAmt="1.0" delayFb="0.0" size="0.0"
              lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0" haasAdd="0.0" lfoTarget="0.0"
              lfoRate="0.9999999403953552" lfoDepth="0.0" vibrato="1.0" glide="0.9999999403953552"
              voiceMode="0.0" infMaterial="0.699999988079071" infSpace="0.5"
              infKing="0.6000000238418579" infMobility="0.5" infCenter="0.5"
              infActivity="0.5" variation="0.0" hits="0.0" rotate="0.0" gate="0.0"
              swing="0.0" tags="Keys,Hard"/>)preset" },
        { "Dark Keys - Sunken Zwischenzug",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Dark Keys - Sunken Zwischenzug" fen="rnb1kbnr/3pppp1/pqp5/7p/PPpP4/6P1/R2QPP1P/1NB1KBNR w Kkq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="2167.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="7.0"
              root="0.0" scale="0.0" snap="0.0" vibe="2.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Keys,Smooth,Bright,Wide"/>)preset" },
        { "Dark Pad - Dusty Castle",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Dark Pad - Dusty Castle" fen="rnbqkbnr/1p1ppp1p/6p1/p1p5/3P4/P3P3/1PPN1PPP/R1BQKBNR b KQkq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="250.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="10.0"
              root="0.0" scale="0.0" snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Pad,Hard,Wide"/>)preset" },
        { "Dark Pad - Grave Breakthrough",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Dark Pad - Grave Breakthrough" fen="r2qkb1r/ppp1pp1p/n4np1/3p1b2/1P1P4/2Q3P1/P1P1PP1P/RNB1KBNR w KQkq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="3268.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="10.0"
              root="0.0" scale="0.0" snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Pad,Hard,Dark,Wide"/>)preset" },
        { "Flute - Burnt Breakthrough",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Flute - Burnt Breakthrough" fen="rnbqk1nr/pp1pppb1/2p5/5Ppp/4P3/2N5/PPPPQ1PP/R1B1KBNR b KQkq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="52.0" moves="0.2000000029802322"
              volume="3.576278686523438e-7" category="11.0" root="0.0" scale="0.0"
              snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0" srcA="0.0" srcB="1.0"
              octA="0.0" octB="0.0" octL="0.0" semiA="0.0" semiB="0.0" semiL="0.0"
              detuneA="1.0" fineB="0.0" levelA="1.0" levelB="1.0" layerAdd="0.0"
              filterType="0.0" res="-9.366445397063217e-9" decay="0.9999999403953552"
              sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552" pitchAmt="0.0"
              pitchTime="0.9999999403953552" fxChorus="1.0" fxDelay="1.0" fxReverb="1.0"
              fxDist="1.0" fxComp="1.0" chorusAmt="1.0" delayFb="0.0" size="0.0"
              lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0" haasAdd="0.0" lfoTarget="0.0"
              lfoRate="0.9999999403953552" lfoDepth="0.0" vibrato="1.0" glide="0.9999999403953552"
              voiceMode="2.0" infMaterial="0.699999988079071" infSpace="0.5"
              infKing="0.6000000238418579" infMobility="0.5" infCenter="0.5"
              infActivity="0.5" variation="0.0" hits="0.0" rotate="0.0" gate="0.0"
              swing="0.0" tags="Flute,Hard,Mono"/>)preset" },
        { "Flute - Golden Sacrifice",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Flute - Golden Sacrifice" fen="rnbqk2r/1p1pppb1/2p2np1/pB5p/4P1PP/N4N2/PPPP1P2/1RBQK2R w Kkq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="85.0" moves="0.2000000029802322"
              volume="3.576278686523438e-7" category="11.0" root="0.0" scale="0.0"
              snap="0.0" vibe="2.0" shapeA="0.0" shapeB="0.0" srcA="0.0" srcB="1.0"
              octA="0.0" octB="0.0" octL="0.0" semiA="0.0" semiB="0.0" semiL="0.0"
              detuneA="1.0" fineB="0.0" levelA="1.0" levelB="1.0" layerAdd="0.0"
              filterType="0.0" res="-9.366445397063217e-9" decay="0.9999999403953552"
              sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552" pitchAmt="0.0"
              pitchTime="0.9999999403953552" fxChorus="1.0" fxDelay="1.0" fxReverb="1.0"
              fxDist="1.0" fxComp="1.0" chorusAmt="1.0" delayFb="0.0" size="0.0"
              lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0" haasAdd="0.0" lfoTarget="0.0"
              lfoRate="0.9999999403953552" lfoDepth="0.0" vibrato="1.0" glide="0.9999999403953552"
              voiceMode="2.0" infMaterial="0.699999988079071" infSpace="0.5"
              infKing="0.6000000238418579" infMobility="0.5" infCenter="0.5"
              infActivity="0.5" variation="0.0" hits="0.0" rotate="0.0" gate="0.0"
              swing="0.0" tags="Flute,Smooth,Mono"/>)preset" },
        { "Grit Pluck - Neon Gambit",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Grit Pluck - Neon Gambit" fen="rnbqkb1r/ppppnp1p/4p1p1/8/P1P4P/8/1P1PPPP1/RNBQKBNR w KQkq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="1637.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="5.0"
              root="0.0" scale="0.0" snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="2.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Pluck,Hard,Dark,Mono"/>)preset" },
        { "Grit Pluck - Smoked Open File",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Grit Pluck - Smoked Open File" fen="1nbqkb1r/1p1ppppp/r1p2n2/p7/3P1P2/2N4N/PPP1PKPP/R1BQ1B1R b k - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="555.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="5.0"
              root="0.0" scale="0.0" snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Pluck,Hard,Dark"/>)preset" },
        { "Guitar - Bitter Fianchetto",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Guitar - Bitter Fianchetto" fen="rnb2bnr/1p1qpkpp/5p2/p1pp4/1PN3P1/3P1P2/P1PQPK1P/R1B2BNR w - - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="4043.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="6.0"
              root="0.0" scale="0.0" snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Pluck,Hard,Bright"/>)preset" },
        { "Guitar - Distant Endgame",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Guitar - Distant Endgame" fen="r2qkbnr/pb2ppp1/n6p/1ppp4/N4P2/2PPP3/PP4PP/RNBQKB1R b KQkq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="327.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="6.0"
              root="0.0" scale="0.0" snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Pluck,Hard,Bright"/>)preset" },
        { "Hard Bell - Frozen Endgame",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Hard Bell - Frozen Endgame" fen="rnbq1b1r/ppppkppp/8/4p3/P5n1/1P3N2/2PPPP1P/RNBQKB1R w KQ - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="2207.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="3.0"
              root="0.0" scale="0.0" snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Bell,Hard,Bright,Wide"/>)preset" },
        { "Hard Bell - Sunken Pin",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Hard Bell - Sunken Pin" fen="rnq1kbnr/ppp1p2p/3pb3/6p1/P5P1/R2P3P/1PP1PP1R/1N1QKBN1 w kq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="2382.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="3.0"
              root="0.0" scale="0.0" snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Bell,Hard,Bright"/>)preset" },
        { "Horror Strings - Broken Sacrifice",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Horror Strings - Broken Sacrifice" fen="rnb2knr/ppppq1pp/4p3/P1bP1p2/7P/2P2P2/1P2P1P1/RNBQKBNR b KQ - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="522.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="9.0"
              root="0.0" scale="0.0" snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Orch,Hard,Wide"/>)preset" },
        { "Horror Strings - Crystal Sacrifice",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Horror Strings - Crystal Sacrifice" fen="rnbqkbnr/p2ppp1p/2p5/1p4p1/2P5/BP5N/P2PPPPP/RN1QKB1R b KQkq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="2661.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="9.0"
              root="0.0" scale="0.0" snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Orch,Hard,Wide"/>)preset" },
        { "Orch Hit - Hollow Najdorf",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Orch Hit - Hollow Najdorf" fen="rnbqkbnr/p1ppp1pp/8/1p6/2P2p2/NP3N2/P2PPPPP/R1BQKB1R b KQkq c3 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="1537.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="13.0"
              root="0.0" scale="0.0" snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Orch,Hard,Wide"/>)preset" },
        { "Orch Hit - Wired Majority",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Orch Hit - Wired Majority" fen="rnbqkb1r/pp1p1p1p/3n2p1/2p1P3/5N2/7P/PPPQPPP1/RNB1KB1R w KQkq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="996.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="13.0"
              root="0.0" scale="0.0" snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Orch,Hard,Wide"/>)preset" },
        { "Plugg Bell - Bitter Decoy",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Plugg Bell - Bitter Decoy" fen="r1bqk1nr/ppppbppp/2n5/4p1N1/8/2P4P/PP1PPPP1/RNBQKB1R b KQkq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="243.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="15.0"
              root="0.0" scale="0.0" snap="0.0" vibe="2.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Bell,Smooth,Wide"/>)preset" },
        { "Plugg Bell - Iron Sicilian",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Plugg Bell - Iron Sicilian" fen="rnbqkbnr/1pppp3/5ppp/p7/1P6/2N2P1N/P1PPP1PP/R1BQKB1R w KQkq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="2179.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="15.0"
              root="0.0" scale="0.0" snap="0.0" vibe="2.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Bell,Smooth"/>)preset" },
        { "Rage Lead - Distant Open File",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Rage Lead - Distant Open File" fen="rnbqkb1r/1p3ppp/p1pp3n/4p3/6Q1/PP2P1P1/2PP1P1P/RNB1KBNR w KQkq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="893.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="1.0"
              root="0.0" scale="0.0" snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Lead,Hard,Wide"/>)preset" },
        { "Rage Lead - Silver Nimzo",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Rage Lead - Silver Nimzo" fen="r1b1k1nr/1ppp1pBp/2n1pq2/p1b5/2PP4/7Q/PP2PPPP/RN2KBNR b KQkq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="1065.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="1.0"
              root="0.0" scale="0.0" snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Lead,Hard,Bright,Wide"/>)preset" },
        { "Sitar - Distant Tempo",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Sitar - Distant Tempo" fen="rnbqkb1r/pp1pppp1/2p2n1p/8/3P3P/5P1N/PPP1P1P1/RNBQKB1R b KQkq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="887.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="12.0"
              root="0.0" scale="0.0" snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Pluck,Hard,Bright"/>)preset" },
        { "Sitar - Iron Passed Pawn",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Sitar - Iron Passed Pawn" fen="rnbqkb1r/pp1p1p1p/2p1p1p1/8/3Pn3/2N2P2/PPP1P1PP/R1BQKBNR w KQkq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="1233.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="12.0"
              root="0.0" scale="0.0" snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Pluck,Hard,Bright,Wide"/>)preset" },
        { "Synth Lead - Golden Nimzo",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Synth Lead - Golden Nimzo" fen="1nbqkbnr/1ppp2pp/8/r3pp2/p1P1PPP1/1Q1B3P/PP1P4/RNB1K1NR b KQk - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="365.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="2.0"
              root="0.0" scale="0.0" snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="2.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Lead,Hard,Wide,Mono"/>)preset" },
        { "Synth Lead - Liquid Skewer",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Synth Lead - Liquid Skewer" fen="rn2kbn1/pp2pppr/8/q1pp2Pp/5P2/2P1PN1b/PP1P2BP/RNBQK2R w KQq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="259.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="2.0"
              root="0.0" scale="0.0" snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="2.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Lead,Hard,Bright,Mono"/>)preset" },
        { "Vox Chop - Feral Najdorf",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Vox Chop - Feral Najdorf" fen="rnbqkb1r/1pp1pp1p/p6n/3p1Pp1/3P4/N6P/PPP1P1P1/R1BQKBNR b KQkq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="474.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="14.0"
              root="0.0" scale="0.0" snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Vocal,Hard"/>)preset" },
        { "Vox Chop - Static Outpost",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Vox Chop - Static Outpost" fen="rnb1kbnr/p1pqpp1p/8/1p1p2N1/P5P1/7B/1PPPPP1P/RNBQK2R b KQkq a3 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.800000011920929"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="6.0" rhythmRate="0.0" arpMode="0.0" seed="1819.0"
              moves="0.2000000029802322" volume="3.576278686523438e-7" category="14.0"
              root="0.0" scale="0.0" snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0"
              srcA="0.0" srcB="1.0" octA="0.0" octB="0.0" octL="0.0" semiA="0.0"
              semiB="0.0" semiL="0.0" detuneA="1.0" fineB="0.0" levelA="1.0"
              levelB="1.0" layerAdd="0.0" filterType="0.0" res="-9.366445397063217e-9"
              decay="0.9999999403953552" sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552"
              pitchAmt="0.0" pitchTime="0.9999999403953552" fxChorus="1.0"
              fxDelay="1.0" fxReverb="1.0" fxDist="1.0" fxComp="1.0" chorusAmt="1.0"
              delayFb="0.0" size="0.0" lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0"
              haasAdd="0.0" lfoTarget="0.0" lfoRate="0.9999999403953552" lfoDepth="0.0"
              vibrato="1.0" glide="0.9999999403953552" voiceMode="0.0" infMaterial="0.699999988079071"
              infSpace="0.5" infKing="0.6000000238418579" infMobility="0.5"
              infCenter="0.5" infActivity="0.5" variation="0.0" hits="0.0"
              rotate="0.0" gate="0.0" swing="0.0" tags="Vocal,Hard,Wide"/>)preset" },
        { "Grit Pluck - Arp Smoked Open File",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Grit Pluck - Arp Smoked Open File" fen="1nbqkb1r/1p1ppppp/r1p2n2/p7/3P1P2/2N4N/PPP1PKPP/R1BQ1B1R b k - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.85"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="5" rhythmRate="1" arpMode="0.0" seed="555.0" moves="0.2000000029802322"
              volume="3.576278686523438e-7" category="5.0" root="0.0" scale="0.0"
              snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0" srcA="0.0" srcB="1.0"
              octA="0.0" octB="0.0" octL="0.0" semiA="0.0" semiB="0.0" semiL="0.0"
              detuneA="1.0" fineB="0.0" levelA="1.0" levelB="1.0" layerAdd="0.0"
              filterType="0.0" res="-9.366445397063217e-9" decay="0.9999999403953552"
              sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552" pitchAmt="0.0"
              pitchTime="0.9999999403953552" fxChorus="1.0" fxDelay="1.0" fxReverb="1.0"
              fxDist="1.0" fxComp="1.0" chorusAmt="1.0" delayFb="0.0" size="0.0"
              lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0" haasAdd="0.0" lfoTarget="0.0"
              lfoRate="0.9999999403953552" lfoDepth="0.0" vibrato="1.0" glide="0.9999999403953552"
              voiceMode="0.0" infMaterial="0.699999988079071" infSpace="0.5"
              infKing="0.6000000238418579" infMobility="0.5" infCenter="0.5"
              infActivity="0.5" variation="0.0" hits="0.0" rotate="0.0" gate="0.0"
              swing="0.0" tags="Pluck,Hard,Dark,Rhythmic"/>)preset" },
        { "Plugg Bell - Arp Bitter Decoy",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Plugg Bell - Arp Bitter Decoy" fen="r1bqk1nr/ppppbppp/2n5/4p1N1/8/2P4P/PP1PPPP1/RNBQKB1R b KQkq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.85"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="5" rhythmRate="2" arpMode="0.0" seed="243.0" moves="0.2000000029802322"
              volume="3.576278686523438e-7" category="15.0" root="0.0" scale="0.0"
              snap="0.0" vibe="2.0" shapeA="0.0" shapeB="0.0" srcA="0.0" srcB="1.0"
              octA="0.0" octB="0.0" octL="0.0" semiA="0.0" semiB="0.0" semiL="0.0"
              detuneA="1.0" fineB="0.0" levelA="1.0" levelB="1.0" layerAdd="0.0"
              filterType="0.0" res="-9.366445397063217e-9" decay="0.9999999403953552"
              sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552" pitchAmt="0.0"
              pitchTime="0.9999999403953552" fxChorus="1.0" fxDelay="1.0" fxReverb="1.0"
              fxDist="1.0" fxComp="1.0" chorusAmt="1.0" delayFb="0.0" size="0.0"
              lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0" haasAdd="0.0" lfoTarget="0.0"
              lfoRate="0.9999999403953552" lfoDepth="0.0" vibrato="1.0" glide="0.9999999403953552"
              voiceMode="0.0" infMaterial="0.699999988079071" infSpace="0.5"
              infKing="0.6000000238418579" infMobility="0.5" infCenter="0.5"
              infActivity="0.5" variation="0.0" hits="0.0" rotate="0.0" gate="0.0"
              swing="0.0" tags="Bell,Smooth,Wide,Rhythmic"/>)preset" },
        { "Dark Pad - Pump Dusty Castle",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Dark Pad - Pump Dusty Castle" fen="rnbqkbnr/1p1ppp1p/6p1/p1p5/3P4/P3P3/1PPN1PPP/R1BQKBNR b KQkq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.85"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="2" rhythmRate="0" arpMode="0.0" seed="250.0" moves="0.2000000029802322"
              volume="3.576278686523438e-7" category="10.0" root="0.0" scale="0.0"
              snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0" srcA="0.0" srcB="1.0"
              octA="0.0" octB="0.0" octL="0.0" semiA="0.0" semiB="0.0" semiL="0.0"
              detuneA="1.0" fineB="0.0" levelA="1.0" levelB="1.0" layerAdd="0.0"
              filterType="0.0" res="-9.366445397063217e-9" decay="0.9999999403953552"
              sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552" pitchAmt="0.0"
              pitchTime="0.9999999403953552" fxChorus="1.0" fxDelay="1.0" fxReverb="1.0"
              fxDist="1.0" fxComp="1.0" chorusAmt="1.0" delayFb="0.0" size="0.0"
              lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0" haasAdd="0.0" lfoTarget="0.0"
              lfoRate="0.9999999403953552" lfoDepth="0.0" vibrato="1.0" glide="0.9999999403953552"
              voiceMode="0.0" infMaterial="0.699999988079071" infSpace="0.5"
              infKing="0.6000000238418579" infMobility="0.5" infCenter="0.5"
              infActivity="0.5" variation="0.0" hits="0.0" rotate="0.0" gate="0.0"
              swing="0.0" tags="Pad,Hard,Wide,Rhythmic"/>)preset" },
        { "Rage Lead - Gate Silver Nimzo",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Rage Lead - Gate Silver Nimzo" fen="r1b1k1nr/1ppp1pBp/2n1pq2/p1b5/2PP4/7Q/PP2PPPP/RN2KBNR b KQkq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.85"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="1" rhythmRate="1" arpMode="0.0" seed="1065.0" moves="0.2000000029802322"
              volume="3.576278686523438e-7" category="1.0" root="0.0" scale="0.0"
              snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0" srcA="0.0" srcB="1.0"
              octA="0.0" octB="0.0" octL="0.0" semiA="0.0" semiB="0.0" semiL="0.0"
              detuneA="1.0" fineB="0.0" levelA="1.0" levelB="1.0" layerAdd="0.0"
              filterType="0.0" res="-9.366445397063217e-9" decay="0.9999999403953552"
              sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552" pitchAmt="0.0"
              pitchTime="0.9999999403953552" fxChorus="1.0" fxDelay="1.0" fxReverb="1.0"
              fxDist="1.0" fxComp="1.0" chorusAmt="1.0" delayFb="0.0" size="0.0"
              lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0" haasAdd="0.0" lfoTarget="0.0"
              lfoRate="0.9999999403953552" lfoDepth="0.0" vibrato="1.0" glide="0.9999999403953552"
              voiceMode="0.0" infMaterial="0.699999988079071" infSpace="0.5"
              infKing="0.6000000238418579" infMobility="0.5" infCenter="0.5"
              infActivity="0.5" variation="0.0" hits="0.0" rotate="0.0" gate="0.0"
              swing="0.0" tags="Lead,Hard,Bright,Wide,Rhythmic"/>)preset" },
        { "Horror Strings - Gate Crystal Sacrifice",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Horror Strings - Gate Crystal Sacrifice" fen="rnbqkbnr/p2ppp1p/2p5/1p4p1/2P5/BP5N/P2PPPPP/RN1QKB1R b KQkq - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.85"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="1" rhythmRate="2" arpMode="0.0" seed="2661.0" moves="0.2000000029802322"
              volume="3.576278686523438e-7" category="9.0" root="0.0" scale="0.0"
              snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0" srcA="0.0" srcB="1.0"
              octA="0.0" octB="0.0" octL="0.0" semiA="0.0" semiB="0.0" semiL="0.0"
              detuneA="1.0" fineB="0.0" levelA="1.0" levelB="1.0" layerAdd="0.0"
              filterType="0.0" res="-9.366445397063217e-9" decay="0.9999999403953552"
              sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552" pitchAmt="0.0"
              pitchTime="0.9999999403953552" fxChorus="1.0" fxDelay="1.0" fxReverb="1.0"
              fxDist="1.0" fxComp="1.0" chorusAmt="1.0" delayFb="0.0" size="0.0"
              lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0" haasAdd="0.0" lfoTarget="0.0"
              lfoRate="0.9999999403953552" lfoDepth="0.0" vibrato="1.0" glide="0.9999999403953552"
              voiceMode="0.0" infMaterial="0.699999988079071" infSpace="0.5"
              infKing="0.6000000238418579" infMobility="0.5" infCenter="0.5"
              infActivity="0.5" variation="0.0" hits="0.0" rotate="0.0" gate="0.0"
              swing="0.0" tags="Orch,Hard,Wide,Rhythmic"/>)preset" },
        { "Hard Bell - Arp Frozen Endgame",
          R"preset(<?xml version="1.0" encoding="UTF-8"?>

<TavrelPreset evolve="0" name="Hard Bell - Arp Frozen Endgame" fen="rnbq1b1r/ppppkppp/8/4p3/P5n1/1P3N2/2PPPP1P/RNBQKB1R w KQ - 0 1"
              tone="2499.999755859375" release="0.5000001192092896" reverb="0.5"
              delay="0.5" influence="1.0" mutation="0.8500000238418579" rhythm="0.85"
              attack="0.9999999403953552" drive="0.0" width="1.0" octave="0.0"
              rhythmMode="5" rhythmRate="1" arpMode="0.0" seed="2207.0" moves="0.2000000029802322"
              volume="3.576278686523438e-7" category="3.0" root="0.0" scale="0.0"
              snap="0.0" vibe="0.0" shapeA="0.0" shapeB="0.0" srcA="0.0" srcB="1.0"
              octA="0.0" octB="0.0" octL="0.0" semiA="0.0" semiB="0.0" semiL="0.0"
              detuneA="1.0" fineB="0.0" levelA="1.0" levelB="1.0" layerAdd="0.0"
              filterType="0.0" res="-9.366445397063217e-9" decay="0.9999999403953552"
              sustain="0.0" fenvAmt="0.0" fdecay="0.9999999403953552" pitchAmt="0.0"
              pitchTime="0.9999999403953552" fxChorus="1.0" fxDelay="1.0" fxReverb="1.0"
              fxDist="1.0" fxComp="1.0" chorusAmt="1.0" delayFb="0.0" size="0.0"
              lofiAdd="0.0" wobbleAdd="0.0" ottAmt="1.0" haasAdd="0.0" lfoTarget="0.0"
              lfoRate="0.9999999403953552" lfoDepth="0.0" vibrato="1.0" glide="0.9999999403953552"
              voiceMode="0.0" infMaterial="0.699999988079071" infSpace="0.5"
              infKing="0.6000000238418579" infMobility="0.5" infCenter="0.5"
              infActivity="0.5" variation="0.0" hits="0.0" rotate="0.0" gate="0.0"
              swing="0.0" tags="Bell,Hard,Bright,Wide,Rhythmic"/>)preset" },
    } };
}

// Gives a view of the whole table in its written order, 38 entries, without copying or allocating,
// which is why it can be noexcept. The elements are const, so a caller that wants to change a
// preset has to work on its own copy. An index into the view holds only as long as the order of
// the table does: inserting an entry shifts those after it.
std::span<const FactoryPreset> factoryPresets() noexcept
{
    // The array converts to a span that holds just a pointer and a length. That stays valid after
    // the return because the table has static storage duration; a span over an array local to this
    // function would dangle.
    return presets;
}

} // namespace tavrel
