/*
 * Feeds short XML documents to the preset reader and checks what comes back: fields, element kinds
 * and the messages it logs. Elements act in document order, and much here depends on that: a later
 * element can replace an earlier one, join a composite that is already open, or bind to an id
 * already read. A CapturedLog has to exist before the read whose messages it should catch, and the
 * presets obtained are given back with release(). The last test goes through presetLoad instead,
 * where presets are shared by name and counted.
 */
#include "PresetTestSupport.h"

#include "engine/brushes/Brush.h"
#include "engine/brushes/Dual.h"
#include "engine/brushes/Pixelator.h"
#include "engine/brushes/Smudge.h"
#include "engine/elements/Chaikin.h"
#include "engine/elements/CompositeAnimator.h"
#include "engine/elements/CompositeFilter.h"
#include "engine/elements/PT1.h"
#include "engine/elements/Speed.h"
#include "engine/presets/PresetKinds.h"

#include <gtest/gtest.h>

namespace lumigra::testing {
namespace {

using PresetReader = PresetFixture;

TEST_F(PresetReader, MalformedDocumentsAreRefusedWithAReason)
{
    // In order: nothing, plain text, a tag cut short, an unclosed child, two roots, a repeated
    // attribute, an undefined entity, and bytes that are not valid UTF-8.
    const char* documents[] = {
        "",
        "not xml at all",
        "<Preset tipName=\"pen\"",
        "<Preset><Brush></Preset>",
        "<Preset/><Preset/>",
        "<Preset tipName=\"a\" tipName=\"b\"/>",
        "<Preset tipName=\"&undefined;\"/>",
        "<Preset>\xff\xfe</Preset>",
    };
    for (const char* document : documents) {
        SCOPED_TRACE(document);
        // A new log for each document, so that a message from an earlier one cannot satisfy the
        // check.
        CapturedLog log;
        EXPECT_EQ(read(document), nullptr);
        EXPECT_TRUE(log.contains("Preset document is not well-formed XML")) << document;
    }
}

TEST_F(PresetReader, PresetAttributesAndUnknownOnesLogged)
{
    CapturedLog log;
    EnginePreset* preset = read(R"(<root>
        <Preset tipName="pen" layerOpacity="0.5" layerCompositingMode="auto" layerGrain="a.png:b.png"
                layerGrainMode="overlay" layerGrain1Mode="color" layerDarkenEdgesBlurMultiplier="3.9"
                layerWet="dryauto" alphaDynamicSetting="layer" bogus="1"/>
        <nested><Preset layerMinBrushWidth="2"/></nested>
        <Unknown anything="x"/>
    </root>)");
    ASSERT_NE(preset, nullptr);
    EXPECT_EQ(preset->tipName, "pen");
    EXPECT_FLOAT_EQ(preset->layerOpacity, 0.5f);
    EXPECT_EQ(preset->layerCompositingMode, 5);
    EXPECT_EQ(preset->grains[0].textures, (std::vector<std::string>{"a.png", "b.png"}));
    // The first slot's "overlay" and the second slot's "color" both end up as 1, so the number
    // alone does not tell which word was written.
    EXPECT_EQ(preset->grains[0].mode, 1);
    EXPECT_EQ(preset->grains[1].mode, 1);
    // The fraction is cut off, not rounded: 3.9 gives 3.
    EXPECT_EQ(preset->darkenEdges[0].blurMultiplier, 3);
    EXPECT_EQ(preset->layerWet, 3);
    EXPECT_EQ(preset->alphaDynamicSetting, 1);
    EXPECT_FLOAT_EQ(preset->layerMinBrushWidth, 2.0f); // nesting does not matter
    EXPECT_TRUE(log.contains("XML PARSER DELEGATE: Unknown Preset attribute bogus.\n"));
    // An unknown element is passed over without a word about its attributes, unlike an unknown
    // attribute on a known element.
    EXPECT_FALSE(log.contains("anything"));
    release(preset);
}

TEST_F(PresetReader, SelectionModesAndFilling)
{
    // "cut" takes precedence over layerNeedsFilling, which on its own would give mode 1. The Brush
    // and the Speed in the same document then leave no brush and no animator behind.
    EnginePreset* cut = read(R"(<r><Preset layerSelectionMode="cut" layerNeedsFilling="true"/>
        <Chaikin/><Brush brushWidth="4"/><Speed object="x" key="brushWidth"/></r>)");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->layerSelectionMode, 2);
    EXPECT_FALSE(cut->brush);
    EXPECT_FALSE(cut->animator);
    EXPECT_TRUE(cut->filter.isKind(chaikinFree)); // filters are still honoured
    release(cut);

    // "yes" counts as true just as "true" does.
    EnginePreset* fill = read(R"(<Preset layerNeedsFilling="yes"/>)");
    EXPECT_EQ(fill->layerSelectionMode, 1);
    release(fill);
    EnginePreset* draw = read(R"(<Preset layerNeedsFilling="false"/>)");
    EXPECT_EQ(draw->layerSelectionMode, 0);
    release(draw);
}

TEST_F(PresetReader, FilterSlotRules)
{
    // The CompositeFilter takes the slot from the Chaikin before it, and the PT1 after it becomes
    // its child. The Chaikin is not carried over, hence one child and not two.
    EnginePreset* preset = read(R"(<r><Chaikin/><CompositeFilter id="f"/><PT1 timeConstant="3"/></r>)");
    ASSERT_TRUE(preset->filter.isKind(compositeFilterFree));
    // The cast is valid only because the ASSERT above has established the element's kind.
    const auto& children = static_cast<CompositeFilter*>(preset->filter.element)->children();
    ASSERT_EQ(children.size(), 1u);
    EXPECT_TRUE(children[0].isKind(pt1Free));
    release(preset);

    // With no composite in the slot there is nothing to join, so the later filter simply takes the
    // place of the earlier one.
    EnginePreset* replaced = read(R"(<r><PT1/><Chaikin/></r>)");
    EXPECT_TRUE(replaced->filter.isKind(chaikinFree));
    release(replaced);
}

TEST_F(PresetReader, AChainKeepsAtMostThreeChaikinsSoEveryStrokeEnds)
{
    // Each Chaikin makes up to four points of one: ten in a chain would make a million
    // per pen sample. Other filters still join the chain after the limit.
    std::string document = "<r><CompositeFilter/>";
    // Ten is well past the limit of three, so seven of these have to be left out while the PT1
    // that follows is still accepted.
    for (int i = 0; i < 10; ++i)
        document += "<Chaikin/>";
    document += "<PT1/></r>";
    CapturedLog log;
    EnginePreset* preset = read(document.c_str());
    ASSERT_TRUE(preset->filter.isKind(compositeFilterFree));
    auto* chain = static_cast<CompositeFilter*>(preset->filter.element);
    // Three Chaikins and the PT1. ASSERT is needed here because the lines below index up to child
    // 3.
    ASSERT_EQ(chain->children().size(), 4u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(chain->children()[i].isKind(chaikinFree)) << i;
    EXPECT_TRUE(chain->children()[3].isKind(pt1Free));
    EXPECT_TRUE(log.contains("Chaikin filters in one chain"));

    chain->beginStroke(0);
    EngineFloatList output;
    for (int i = 0; i < 50; ++i) {
        EngineFloatList point;
        // The remainders make the points jump about, (0, 0), (7, 5), (1, 10) and so on, so the
        // chain gets a jagged path and not a straight or resting one.
        point.push_back(float(i * 7 % 13));
        point.push_back(float(i * 5 % 11));
        // Emptied for each sample, so the size checked below is what one pen point produced and
        // not the running total.
        output.clear();
        chain->filter(point, output, uint64_t(i) * 16000);
        // Three Chaikins of up to four points each give at most 4 × 4 × 4 = 64 points, and a point
        // is two floats, so 128 floats.
        EXPECT_LE(output.size(), 2u * 64u);
    }
    chain->endStroke();
    release(preset);
}

TEST_F(PresetReader, BrushElementsConfigureOrReplace)
{
    // With a plain brush in the slot, the width of the last Brush element is the one that holds.
    EnginePreset* twice = read(R"(<r><Brush brushWidth="3"/><Brush brushWidth="7"/></r>)");
    ASSERT_NE(presetBrushAsBrush(*twice), nullptr);
    EXPECT_FLOAT_EQ(brushGetWidth(presetBrushAsBrush(*twice)), 7.0f);
    release(twice);

    // A Dual has two places for brushes. The first Brush fills brush 0 and the second fills brush
    // 1; with both taken, the third goes to brush 1 again, whose width moves from 2 to 3 while
    // brush 0 keeps 1.
    EnginePreset* dual = read(R"(<r><Dual alphaMode="multiply" alphaModeLevel="0.25"/>
        <Brush shader="coloredPremultipliedAlphaOnlyShader" brushWidth="1"/>
        <Brush shader="coloredPremultipliedAlphaOnlyShader" brushWidth="2"/>
        <Brush brushWidth="3"/></r>)");
    Dual* held = presetBrushAsDual(*dual);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(dual->alphaMode, 2);
    EXPECT_FLOAT_EQ(brushGetWidth(dualGetBrush0(held)), 1.0f);
    EXPECT_FLOAT_EQ(brushGetWidth(dualGetBrush1(held)), 3.0f); // the third configures the second again
    release(dual);

    // A Pixelator has no place for a brush, so the Brush after it takes over the whole slot.
    EnginePreset* pixelator = read(R"(<r><Pixelator width="8"/><Brush/></r>)");
    EXPECT_NE(presetBrushAsBrush(*pixelator), nullptr);
    release(pixelator);
}

TEST_F(PresetReader, PixelatorSizeRangeIsRelativeToItsWidth)
{
    // The limits are a fifth and five times the width: 8 × 0.2 = 1.6 and 8 × 5 = 40.
    EnginePreset* preset = read(R"(<Pixelator width="8"/>)");
    ASSERT_NE(presetBrushAsPixelator(*preset), nullptr);
    EXPECT_FLOAT_EQ(preset->layerMinBrushWidth, 1.6f);
    EXPECT_FLOAT_EQ(preset->layerMaxBrushWidth, 40.0f);
    release(preset);
}

TEST_F(PresetReader, TapSettingsDefaultToTheMainOnes)
{
    // No tapBrush attribute is given, so the tap values checked below can only have come from the
    // main ones.
    EnginePreset* preset = read(R"(<r><Brush brushWidth="10" color.a="0.4" squash="0.5" sizeJitter="0.2"
        colorJitterMode="sawtooth"/></r>)");
    const Brush* brush = presetBrushAsBrush(*preset);
    ASSERT_NE(brush, nullptr);
    EXPECT_FLOAT_EQ(brush->tap.width, 10.0f);
    EXPECT_FLOAT_EQ(brush->tap.color[3], 0.4f);
    EXPECT_FLOAT_EQ(brush->tap.squash, 0.5f);
    EXPECT_FLOAT_EQ(brush->tap.sizeJitter, 0.2f);
    EXPECT_EQ(brush->tap.colorJitterMode, 1);
    release(preset);

    // The tap width stands before the main one on purpose: the 10 read afterwards must not
    // overwrite it, since the main value fills in only what the document left open.
    EnginePreset* own = read(R"(<r><Brush tapBrush.brushWidth="4" brushWidth="10"/></r>)");
    EXPECT_FLOAT_EQ(presetBrushAsBrush(*own)->tap.width, 4.0f);
    release(own);
}

TEST_F(PresetReader, MixWriteDelayStaysInsideTheRing)
{
    CapturedLog log;
    // The second Brush decides the result: its -3 is raised to 0, the lowest delay.
    EnginePreset* preset = read(R"(<r><Brush mixWriteDelay="500"/><Brush mixWriteDelay="-3"/></r>)");
    EXPECT_EQ(presetBrushAsBrush(*preset)->mixing.mixWriteDelay, 0);
    release(preset);
    EnginePreset* large = read(R"(<Brush mixWriteDelay="500" nonsense="1"/>)");
    // The highest delay is one less than the number of slots, the last index a ring of that size
    // has.
    EXPECT_EQ(presetBrushAsBrush(*large)->mixing.mixWriteDelay, kBrushMixRingSlots - 1);
    EXPECT_TRUE(log.contains("Unknown Brush attribute nonsense.\n"));
    release(large);
}

// Values no tool can use (endless stepping, huge allocations, integer overflow, NaN)
// are clamped to the tool's range as the preset is read, each with a warning.
TEST_F(PresetReader, HostileValuesAreClampedToWhatTheToolCanUse)
{
    CapturedLog log;
    // The Smudge's id must be read before the Speed that names it, and its key "width" decides
    // which range the Speed's values are held to.
    EnginePreset* smudge = read(R"(<Preset layerMaxBrushWidth="1e30">
        <Smudge id="s" width="10000" flow="1e-7" positionJitter="-2147483648" rate="nan"/>
        <CompositeAnimator/>
        <Speed object="s" key="width" fromValue="1" toValue="100000" pressureMode="multiply"
               fromPressureValue="1" toPressureValue="1000"/></Preset>)");
    const Smudge* finger = presetBrushAsSmudge(*smudge);
    ASSERT_NE(finger, nullptr);
    EXPECT_LE(smudgeGetWidth(finger), 161.0f);
    EXPECT_FLOAT_EQ(finger->flow, 0.01f);
    EXPECT_FLOAT_EQ(finger->positionJitter, -4.0f);
    EXPECT_FLOAT_EQ(finger->rate, 0.0f) << "a value that is not a number leaves the default";
    // The size slider's range and the animated width stay inside the smudge's range too.
    EXPECT_LE(smudge->layerMaxBrushWidth, 160.0f);
    ASSERT_EQ(smudge->animatedProperties.size(), 1u);
    const Speed& speed = *smudge->animatedProperties[0].speed;
    EXPECT_FLOAT_EQ(speed.settings.speedCurve.toValue, 160.0f);
    EXPECT_FLOAT_EQ(speed.settings.pressureCurve.toValue, 1000.0f) << "a multiplied pressure value is a factor";
    // Although the pressure factor stays at 1000, highestValue holds the width's own limit of 160
    // and not 160 × 1000.
    EXPECT_FLOAT_EQ(speed.settings.highestValue, 160.0f);
    // The messages quote an attribute's value as it was written, "1e30" and not a reformatted
    // number, followed by the allowed range and the value used instead.
    for (const char* expected : {"Smudge attribute width=\"10000\" is outside 1…160; 160 used.",
                                 "Smudge attribute flow=\"1e-7\" is outside 0.01…10; 0.01 used.",
                                 "Smudge attribute positionJitter=\"-2147483648\" is outside -4…4; -4 used.",
                                 "Smudge attribute rate=\"nan\" is not a number; ignored.",
                                 "Preset attribute layerMaxBrushWidth=\"1e30\" is outside 0…10; 10 used.",
                                 "Speed toValue 100000 for \"width\" is outside 1…160; 160 used."})
        EXPECT_TRUE(log.contains(expected)) << expected;
    release(smudge);

    // The Pixelator's width has a lower limit of 1, which keeps its cells from becoming too small
    // to step across a stroke.
    EnginePreset* pixel = read(R"(<Pixelator width="0.0001"/>)");
    EXPECT_FLOAT_EQ(pixelatorGetWidth(presetBrushAsPixelator(*pixel)), 1.0f);
    release(pixel);

    // An infinite value is treated as too large and not as missing: the edge size "inf" becomes
    // its upper limit, 16. Only "nan" is ignored, as the Smudge's rate above shows.
    EnginePreset* brush = read(R"(<Preset layerDarkenEdgesBlurMultiplier="2147483647" layerDarkenEdgesSize="inf">
        <Brush flow="1e-7" jittersFlow="1e-30" squash="0" tiltFlow="1e9" brushWidth="-inf" mixPeriod="99999999"/>
        </Preset>)");
    const Brush* stamping = presetBrushAsBrush(*brush);
    ASSERT_NE(stamping, nullptr);
    EXPECT_FLOAT_EQ(stamping->flow, 0.01f);
    EXPECT_FLOAT_EQ(stamping->jittersFlow, 1.0f);
    // For squash, 0 has no meaning of "off" as it has for flows, so it is raised to the lowest
    // value, 0.25.
    EXPECT_FLOAT_EQ(stamping->squash, 0.25f);
    EXPECT_FLOAT_EQ(stamping->tiltFlow, 10.0f);
    EXPECT_FLOAT_EQ(brushGetWidth(stamping), 0.0f);
    EXPECT_EQ(stamping->mixing.mixPeriod, 1000);
    EXPECT_EQ(brush->darkenEdges[0].blurMultiplier, 8);
    EXPECT_FLOAT_EQ(brush->darkenEdges[0].size, 16.0f);
    release(brush);
}

// An exact 0 means "off" for flows and jitter periods and is read without a word.
TEST_F(PresetReader, ZeroFlowsStayOffWithoutAWarning)
{
    CapturedLog log;
    // The Smudge takes the Brush's place, so only its flow can be read afterwards. The Brush's two
    // zeros are covered by the empty log alone.
    EnginePreset* preset = read(R"(<r><Brush flow="0" jittersFlow="0"/><Smudge flow="0"/></r>)");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FLOAT_EQ(presetBrushAsSmudge(*preset)->flow, 0.0f);
    release(preset);
}

TEST_F(PresetReader, SpeedsBindToEarlierIdsAndRecordTheirValues)
{
    // The first Speed sets both damping and filter for the same curve, while pressureDamping has
    // no filter beside it. That shows both the conversion and which attribute prevails.
    EnginePreset* preset = read(R"(<r><Brush id="b" brushWidth="6" color.a="0.5"/>
        <CompositeAnimator/>
        <Speed object="b" key="brushWidth" fromValue="2" toValue="8" damping="24" filter="0.5"
               pressureDamping="48" startValue="3"/>
        <Speed object="b" key="color.a" toValue="0.8" curveType="gamma"/></r>)");
    ASSERT_TRUE(preset->animator.isKind(compositeAnimatorFree));
    ASSERT_EQ(preset->animatedProperties.size(), 2u);
    const PresetAnimatedProperty& width = preset->animatedProperties[0];
    EXPECT_EQ(width.speed->target(), preset->brush.element);
    EXPECT_FLOAT_EQ(width.fromValue, 2.0f);
    EXPECT_FLOAT_EQ(width.toValue, 8.0f);
    EXPECT_FLOAT_EQ(width.startValue, 3.0f);
    EXPECT_FLOAT_EQ(width.baseValue, 6.0f);                              // tap width
    // By the same division as for the pressure curve, damping="24" alone would have given 24 / 240
    // = 0.1.
    EXPECT_FLOAT_EQ(width.speed->settings.speedCurve.filter, 0.5f);      // the later one wins
    EXPECT_FLOAT_EQ(width.speed->settings.pressureCurve.filter, 0.2f);  // 48 / 240
    const PresetAnimatedProperty& alpha = preset->animatedProperties[1];
    // For alpha the base is a product, the Speed's toValue times the brush's own color.a: 0.8 ×
    // 0.5 = 0.4.
    EXPECT_FLOAT_EQ(alpha.baseValue, 0.8f * 0.5f);
    EXPECT_EQ(alpha.speed->settings.speedCurve.type, 0);
    release(preset);
}

// A Speed that could not change anything, or would write through another kind's
// setter, is dropped at load with a warning instead of being kept.
TEST_F(PresetReader, UnusableSpeedsAreDroppedWithAWarning)
{
    struct Case {
        const char* document;
        const char* warning;
    };
    // In order: an id that appears only later in the document, no object at all, a filter as the
    // target, and the animator itself as the target.
    const Case cases[] = {
        {R"(<r><Speed object="later" key="brushWidth"/><Brush id="later"/></r>)", "names no element"},
        {R"(<r><Brush/><Speed key="brushWidth"/></r>)", "names no element"},
        {R"(<r><Chaikin id="c"/><Brush/><Speed object="c" key="brushWidth"/></r>)", "no animatable properties"},
        {R"(<r><Brush/><CompositeAnimator id="a"/><Speed object="a" key="x"/></r>)", "no animatable properties"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        CapturedLog log;
        EnginePreset* preset = read(c.document);
        ASSERT_NE(preset, nullptr);
        EXPECT_TRUE(preset->animatedProperties.empty());
        EXPECT_TRUE(log.contains(c.warning));
        // Only the last document declares a CompositeAnimator, which stays but must have no child.
        // In the others nothing but the dropped Speed could have filled the slot, so it has to be
        // empty.
        if (preset->animator.isKind(compositeAnimatorFree))
            EXPECT_TRUE(static_cast<CompositeAnimator*>(preset->animator.element)->children().empty());
        else
            EXPECT_FALSE(preset->animator);
        release(preset);
    }
}

// A brush replaced by a later element is freed: Speeds aimed at it must not keep
// pointing at it, and its id must not bind later Speeds to freed memory.
TEST_F(PresetReader, ReplacingAnElementForgetsItsBindings)
{
    CapturedLog log;
    EnginePreset* preset = read(R"(<r><Brush id="b" brushWidth="2"/><CompositeAnimator/>
        <Speed object="b" key="brushWidth" toValue="4"/>
        <Brush brushWidth="3"/>
        <Speed object="b" key="brushWidth"/></r>)");
    ASSERT_NE(preset, nullptr);
    // The record of the first Speed goes with the brush it was aimed at, and the second Speed
    // never gets one because "b" no longer names anything.
    EXPECT_TRUE(preset->animatedProperties.empty());
    const auto& children = static_cast<CompositeAnimator*>(preset->animator.element)->children();
    ASSERT_EQ(children.size(), 1u); // the first Speed stays, unbound; the second is dropped
    EXPECT_EQ(static_cast<Speed*>(children[0].element)->target(), nullptr);
    EXPECT_TRUE(log.contains("Speed unbound"));
    // Strokes run the animator: an unbound Speed must set nothing.
    canvasSynchronized(canvas, [&] { preset->animator.element->applyMidValue(); });
    // The new brush still has the 3 it was read with, so the first Speed did not pass over to the
    // element that took its target's place.
    EXPECT_FLOAT_EQ(brushGetWidth(presetBrushAsBrush(*preset)), 3.0f);
    release(preset);
}

TEST_F(PresetReader, LoadCachesByNameAndReleaseForgets)
{
    // An ASSERT that fails in here leaves only the lambda, not the test body, so anything added
    // after this call would still run.
    canvasSynchronized(canvas, [&] {
        EXPECT_EQ(presetLoad(canvas, nullptr), nullptr);
        EXPECT_EQ(presetLoad(canvas, "xmls/no-such-preset.xml"), nullptr);

        EnginePreset* first = presetLoad(canvas, "xmls/pen.01.xml");
        ASSERT_NE(first, nullptr);
        EnginePreset* second = presetLoad(canvas, "xmls/pen.01.xml");
        // The second load hands out the same object and raises its count to 2, so each load needs
        // a release of its own.
        EXPECT_EQ(first, second);
        EXPECT_EQ(first->refcount, 2);
        presetRelease(second);
        presetRelease(first);
        // The count is checked and not the address, because a newly read preset may well be placed
        // where the freed one was.
        EnginePreset* again = presetLoad(canvas, "xmls/pen.01.xml");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->refcount, 1); // read afresh, not a stale cache entry
        presetRelease(again);
    });
}

} // namespace
} // namespace lumigra::testing
