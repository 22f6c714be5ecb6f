// The media and image records: the exact body of every settable one and the
// reading rules that are easy to get wrong (entries by streamid, areas by
// position, the float at an odd offset, the stream-selected instances, the
// audio slot of a channel).

#include "params/base_param.h"
#include "params/registry.h"

#include "test_support.h"

#include <orknet/orknet_codes.h>
#include <orknet/orknet_params.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace ZARIRI;
using paramtest::filled;
using paramtest::hexOf;
using paramtest::kindNamed;
using paramtest::Reply;
using paramtest::val;

namespace {

// Checks the codec for the video, on-screen display, mask, region-of-interest, image, ISP,
// exposure, white-balance, audio, stitching, fisheye-mask and digital-PTZ records against XML
// replies and against pinned encoded bodies. Most decode tests read a reply into a record filled
// with a marker byte, so any byte the codec leaves alone still shows the marker afterwards. The
// encode tests compare only the text between the fixed header and tail. Both helpers build a
// CRecordParam from the class name through kindNamed. They pass channel and stream arguments,
// which pick the element, instance or array entry that is read or written.
const std::string kHeader = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root>\n";
// Every successful encode is expected to open with kHeader and close with kTail. body strips both,
// so each test pins only the record's own elements.
const std::string kTail = "</root>\n";

// Decodes an XML reply into record through the codec named by className. channel and stream
// default to 0 and choose which element or entry is read. The codec's result code is returned
// unchanged.
template <class T>
int32_t decode(const char *className, const std::string &xml, T &record, uint32_t channel = 0, uint32_t stream = 0)
{
    return paramtest::decodeInto(className, xml.c_str(), record, channel, stream);
}

/** The body of @p record between the header and the tail; "FAILED" when the encode fails. */
template <class T>
std::string body(const char *className, const T &record, uint32_t channel = 0, uint32_t stream = 0)
{
    QByteArray text;
    // A failed encode returns the sentinel text instead of a body, so a test can expect "FAILED"
    // for arguments the codec refuses, such as a stream past the last encoder entry.
    if (CRecordParam(kindNamed(className)).Encode(&record, text, channel, stream) != ORKNET_OK)
        return "FAILED";
    const std::string all = text.toStdString();
    // rfind from position 0 can only match at the very start, so a result of 0 means the text
    // opens with the UTF-8 header. A mismatch is reported, but the test goes on.
    EXPECT_EQ(all.rfind(kHeader, 0), 0u) << all;
    EXPECT_EQ(all.substr(all.size() - kTail.size()), kTail) << all;
    // The header is 46 characters and the tail is 8. A 100-character text therefore yields its 46
    // middle characters, from index 46 to index 91.
    return all.substr(kHeader.size(), all.size() - kHeader.size() - kTail.size());
}

// ---- video ---------------------------------------------------------------------------------

const char kVenc[] = "maxreso='921600' qulity='4' br_type='0' enc_type='265' keyinterval='50' width='1280' "
                     "height='720' bitrate='1024' fr_numerator='25' fr_denominator='1' bpinterval='0' profiles='1'";

// Decodes channel 0's video element. Each encoder goes to the array index named by its streamid,
// and entries with streamid 7 or with no streamid are dropped, so slots 2 to 5 keep the marker.
// Encoding for stream 1 writes only encoder 1 as a child element, and encoding for stream 6 fails
// because there are six entries.
TEST(VideoRecord, EncodersByStreamidAndOnlyTheStreamsEncoderWritten)
{
    // The channel 1 element comes first, so the decoder has to choose by ch rather than take the
    // first video element it finds.
    const std::string xml = "<root><video ch='1' vi_width='9'/><video ch='0' vi_width='2592' vi_height='1944' "
                            "system='0' rotate='1' mirror='0' crop_width='2592' crop_height='1944'>"
                            "<venc streamid='1' " + std::string(kVenc) + "/>"
                            "<venc streamid='0' maxreso='3686400' bitrate='6144'/>"
                            "<venc streamid='7' bitrate='77'/><venc bitrate='55'/></video></root>";
    // Every byte starts as 0xEE, so a skipped field reads back as repeated 0xEE bytes, as the
    // venc[0].width check shows.
    ParamVideo video = filled<ParamVideo>(0xEE);
    ASSERT_EQ(decode("CParamVideo", xml, video, 0), ORKNET_OK);
    EXPECT_EQ(val(video.vi_width), 2592);
    EXPECT_EQ(video.rotate, 1);
    EXPECT_EQ(val(video.venc[0].bitrate), 6144u);
    EXPECT_EQ(val(video.venc[0].width), 0xEEEE) << "absent attribute keeps the field";
    EXPECT_EQ(val(video.venc[1].enc_type), 265);
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(hexOf(video.venc[i]), hexOf(filled<ParamVideoEncoder>(0xEE))) << "streamid 7 and none are skipped";
    EXPECT_EQ(hexOf(video.reserved1), hexOf(filled<ParamVideo>(0xEE).reserved1));

    // With the "%d" format, 4294967295 prints as -1, and the expected body pins exactly that.
    video.venc[1].maxreso = 0xFFFFFFFFu; // values are written with "%d"
    // Only venc[1] appears because the stream argument 1 selects it; venc[0], with its own
    // bitrate, is not written.
    EXPECT_EQ(body("CParamVideo", video, 0, 1),
              "<video ch='0' vi_width='2592' vi_height='1944' system='0' rotate='1' mirror='0' crop_width='2592' "
              "crop_height='1944'>\n<venc streamid='1' maxreso='-1' qulity='4' br_type='0' enc_type='265' "
              "keyinterval='50' width='1280' height='720' bitrate='1024' fr_numerator='25' fr_denominator='1' "
              "bpinterval='0' profiles='1'/>\n</video>\n");
    EXPECT_EQ(body("CParamVideo", video, 0, 6), "FAILED") << "a stream beyond the six entries";
}

// ---- on-screen display ------------------------------------------------------------------------

TEST(OsdRecord, BodyHasKeyZeroAndFiveItemsWithTheirTexts)
{
    // The record is value-initialised, so every field the test leaves unset encodes as 0. Each
    // item's initialiser order is on, bmp, padding, colour, x, y, width, height, reserved, while
    // the body writes color last.
    ParamOsd osd{};
    osd.date = {1, 0, {}, 16777215, 16, 16, 400, 40, {}};
    osd.title = {1, 0, {}, 255, 16, 1000, 300, 40, {}};
    osd.alarm = {1, 1, {}, 16711680, 800, 1000, 200, 40, {}};
    osd.date_type = 1;
    osd.font_size = 32;
    osd.transparencybg = 50;
    osd.hoursystem = 24;
    osd.fontinvertcolorhigh = 65535;
    // The title holds markup characters and the "]]>" terminator, so the encoder must split the
    // CDATA section around it.
    std::strcpy(osd.title_text, "Gate <A> ]]> & 'B'");
    std::strcpy(osd.custom1_text, "Lobby");
    // Channel 2 is written as ch and key is written as 0. The "]]>" inside the title becomes "]]"
    // closing one CDATA section and ">" opening a second one.
    EXPECT_EQ(body("CParamOsd", osd, 2),
              "<osd ch='2' key='0' date_type='1' font_size='32' transparency='0' transparencybg='50' hoursystem='24' "
              "rotate='0' fontinvertcolorhigh='65535' fontinvertcolorlow='0'>\n"
              "<date on='1' bmp='0' x='16' y='16' width='400' height='40' color='16777215'><![CDATA[]]></date>\n"
              "<title on='1' bmp='0' x='16' y='1000' width='300' height='40' color='255'>"
              "<![CDATA[Gate <A> ]]]]><![CDATA[> & 'B']]></title>\n"
              "<custom1 on='0' bmp='0' x='0' y='0' width='0' height='0' color='0'><![CDATA[Lobby]]></custom1>\n"
              "<custom2 on='0' bmp='0' x='0' y='0' width='0' height='0' color='0'><![CDATA[]]></custom2>\n"
              "<alarm on='1' bmp='1' x='800' y='1000' width='200' height='40' color='16711680'><![CDATA[]]></alarm>\n"
              "</osd>\n");

    // The body reads back as the record it came from (a text split around
    // "]]>" is two sections, of which a reader takes the first).
    std::memset(osd.title_text, 0, sizeof osd.title_text);
    // A text without "]]>" is used here so the round trip can compare whole records; with the
    // split text, only the first section would read back.
    std::strcpy(osd.title_text, "Gate <A> & 'B'");
    QByteArray text;
    ASSERT_EQ(CRecordParam(kindNamed("CParamOsd")).Encode(&osd, text, 2, 0), ORKNET_OK);
    // The record is filled with 0 so its padding matches the value-initialised osd in the byte
    // comparison.
    ParamOsd back = filled<ParamOsd>(0);
    ASSERT_EQ(decode("CParamOsd", text.toStdString(), back, 2), ORKNET_OK);
    // The comparison covers every byte, so padding, reserved bytes and the text tails after each
    // terminator must all match.
    EXPECT_EQ(hexOf(back), hexOf(osd));
}

// Item texts come from the element's content, either plain text with entities resolved or CDATA,
// and are cut to 63 characters. An empty element, or an item that has no text field such as date,
// leaves its bytes untouched.
TEST(OsdRecord, TextsAreTheItemsContentCutAt63)
{
    // 80 characters are more than the 63 that are kept, so the stored text is the first 63 'x'
    // characters plus a terminator.
    const std::string longText(80, 'x');
    ParamOsd osd = filled<ParamOsd>(0xEE);
    ASSERT_EQ(decode("CParamOsd",
                     "<root><osd ch='0' rotate='2'><title x='5'>plain &amp; text</title>"
                     "<custom1><![CDATA[" + longText + "]]></custom1><custom2/><date>ignored</date></osd></root>",
                     osd),
              ORKNET_OK);
    EXPECT_STREQ(osd.title_text, "plain & text");
    EXPECT_EQ(val(osd.title.x), 5);
    EXPECT_EQ(std::string(osd.custom1_text), std::string(63, 'x'));
    EXPECT_EQ(hexOf(osd.custom2_text), hexOf(filled<ParamOsd>(0xEE).custom2_text)) << "no text keeps the field";
    EXPECT_EQ(val(osd.rotate), 2u);
    EXPECT_EQ(hexOf(osd.date), hexOf(filled<ParamOsd>(0xEE).date)) << "the date has no text field";
}

// ---- masks and regions of interest ---------------------------------------------------------------

std::string areas(int count, bool maskValues)
{
    // Builds count area elements whose values follow the index. For example, area 2 has x 2, y 12,
    // width 22 and height 32, and with maskValues also pan 42, tilt 52, zoom 62 and areaflag 0.
    std::string xml;
    for (int i = 0; i < count; ++i) {
        xml += "<area x='" + std::to_string(i) + "' y='" + std::to_string(10 + i) + "' width='" + std::to_string(20 + i)
               + "' height='" + std::to_string(30 + i) + "'";
        if (maskValues)
            xml += " pan='" + std::to_string(40 + i) + "' tilt='" + std::to_string(50 + i) + "' zoom='"
                   + std::to_string(60 + i) + "' areaflag='" + std::to_string(i % 2) + "'";
        xml += "/>";
    }
    return xml;
}

// Ten areas are offered but the record holds eight, so areas 8 and 9 are dropped and the trailing
// reserved bytes keep the marker. The encode then writes exactly eight area children, each with
// the mask-only attributes.
TEST(MaskRecord, TenAreasFillEightAndABodyWritesAllEight)
{
    ParamMask mask = filled<ParamMask>(0xEE);
    ASSERT_EQ(decode("CParamMask", "<root><mask ch='0' on='1'>" + areas(10, true) + "</mask></root>", mask), ORKNET_OK);
    EXPECT_EQ(mask.on, 1);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(val(mask.area[i].x), i);
        EXPECT_EQ(val(mask.area[i].height), 30 + i);
        EXPECT_EQ(val(mask.pan[i]), 40 + i);
        EXPECT_EQ(val(mask.tilt[i]), 50 + i);
        EXPECT_EQ(val(mask.zoom[i]), 60 + i);
        EXPECT_EQ(mask.areaflag[i], i % 2);
    }
    // The three reserved bytes after the arrays are still 0xEE.
    EXPECT_EQ(hexOf(mask.reserved), "eeeeee");

    // The channel argument 1 is written as ch even though the record was read from channel 0.
    // Areas end with " />", with a space before the slash.
    std::string expected = "<mask ch='1' on='1'>\n";
    for (int i = 0; i < 8; ++i)
        expected += "<area x='" + std::to_string(i) + "' y='" + std::to_string(10 + i) + "' width='"
                    + std::to_string(20 + i) + "' height='" + std::to_string(30 + i) + "' pan='" + std::to_string(40 + i)
                    + "' tilt='" + std::to_string(50 + i) + "' zoom='" + std::to_string(60 + i) + "' areaflag='"
                    + std::to_string(i % 2) + "' />\n";
    expected += "</mask>\n";
    EXPECT_EQ(body("CParamMask", mask, 1), expected);
}

TEST(MaskRecord, AreasStopAtTheCallersSize)
{
    Reply reply(("<root><mask ch='0' on='1'>" + areas(8, true) + "</mask></root>").c_str());
    // Up to the middle of area 2's rectangle: that area, the rest and the arrays are not touched.
    const uint32_t size = offsetof(ParamMask, area) + 2 * sizeof(ParamRect) + 4;
    // The buffer has the full record size and is filled with the marker, so any write at or past
    // size would show up.
    std::vector<uint8_t> bytes(sizeof(ParamMask), 0xEE);
    ASSERT_EQ(CRecordParam(kindNamed("CParamMask")).Decode(reply.doc, bytes.data(), size, 0, 0, 0), ORKNET_OK);
    ParamMask mask;
    // The bytes are copied into a typed record before the fields are read, rather than the buffer
    // being cast.
    std::memcpy(&mask, bytes.data(), sizeof mask);
    EXPECT_EQ(val(mask.area[1].height), 31);
    EXPECT_EQ(val(mask.area[2].x), 0xEEEE);
    // Every byte from size to the end is still 0xEE.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + size, bytes.end()), std::vector<uint8_t>(bytes.size() - size, 0xEE));
}

// roi elements are matched on ch and stream together. With stream 2 the second element is read and
// its ninth area is dropped; with stream 1 nothing matches and the record is left untouched.
TEST(RoiRecord, TheStreamsInstanceAndAllEightAreas)
{
    // The stream 0 instance comes first and has only one area, so reading it by mistake would
    // leave area 7 at the marker.
    const std::string xml = "<root><roi ch='0' stream='0' on='0'>" + areas(1, false) + "</roi><roi ch='0' stream='2' on='1'>"
                            + areas(9, false) + "</roi></root>";
    ParamRoi roi = filled<ParamRoi>(0xEE);
    ASSERT_EQ(decode("CParamRoi", xml, roi, 0, 2), ORKNET_OK);
    EXPECT_EQ(roi.on, 1);
    // Area 7's width is 20 + 7 = 27.
    EXPECT_EQ(val(roi.area[7].width), 27);
    ParamRoi none = filled<ParamRoi>(0xEE);
    ASSERT_EQ(decode("CParamRoi", xml, none, 0, 1), ORKNET_OK);
    EXPECT_EQ(hexOf(none), hexOf(filled<ParamRoi>(0xEE))) << "no instance of stream 1";

    std::string expected = "<roi ch='0' stream='2' on='1'>\n";
    for (int i = 0; i < 8; ++i)
        expected += "<area x='" + std::to_string(i) + "' y='" + std::to_string(10 + i) + "' width='"
                    + std::to_string(20 + i) + "' height='" + std::to_string(30 + i) + "' />\n";
    // The stream attribute comes from the stream argument. Each area carries only the four
    // rectangle attributes, with no pan, tilt, zoom or flag.
    EXPECT_EQ(body("CParamRoi", roi, 0, 2), expected + "</roi>\n");
}

// ---- image, ISP, exposure, white balance ------------------------------------------------------------

TEST(IspRecord, FloatAtOffset17ReadAndWrittenWithTwoDecimals)
{
    // The ISP element is chosen by matching id against the stream argument, so the first element,
    // with id 0, is skipped when reading stream 1.
    ParamIsp isp = filled<ParamIsp>(0xEE);
    ASSERT_EQ(decode("CParamIsp",
                     "<root><isp ch='0' id='0' wdr_level='9'/><isp ch='0' id='1' color_mode='0' noise='50' "
                     "img_stabilize='0' wdr_mode='1' wdr_level='1.5' wdr_type='1' brightness='50' saturation='55' "
                     "contrast='50' sharpness='60' auto_iris='0' iris_speed='5' defog='0' gamma_mode='1' dis='0' "
                     "ldc='0' ldc_strength='0' digital_zoom='3'/></root>",
                     isp, 0, 1),
              ORKNET_OK);
    float level = 0;
    // wdr_level sits at byte offset 17, which is not a multiple of four, so its four bytes are
    // copied into a float instead of being read in place.
    std::memcpy(&level, reinterpret_cast<const uint8_t *>(&isp) + 17, sizeof level);
    // 1.5 is exactly representable as a float, so an exact comparison is valid.
    EXPECT_EQ(level, 1.5f);
    EXPECT_EQ(isp.digital_zoom, 3);
    EXPECT_EQ(isp.wdr_type, 1);
    // wdr_level is written with two decimals, so 1.5 becomes 1.50, and the stream argument 1 is
    // written as id.
    EXPECT_EQ(body("CParamIsp", isp, 0, 1),
              "<isp ch='0' id='1' color_mode='0' noise='50' img_stabilize='0' wdr_mode='1' wdr_level='1.50' "
              "wdr_type='1' brightness='50' saturation='55' contrast='50' sharpness='60' auto_iris='0' iris_speed='5' "
              "defog='0' gamma_mode='1' dis='0' ldc='0' ldc_strength='0' digital_zoom='3'/>\n");
}

// Exposure, white-balance, ISP and ROI elements are read only when ch matches the channel and id
// (or stream, for ROI) matches the stream. If either attribute is missing or differs, nothing
// matches, the call still returns OK, and all 512 bytes stay at the marker.
TEST(StreamSelectedRecords, ANodeOfAnotherIdOrWithoutOneLeavesTheRecord)
{
    struct Case
    {
        const char *className;
        const char *xml;
        uint32_t channel, stream;
    } const cases[] = {
        {"CParamAE", "<root><ae ch='0' id='1' mode='2'/></root>", 0, 0},
        {"CParamAE", "<root><ae ch='0' mode='2'/></root>", 0, 0},
        {"CParamAE", "<root><ae ch='1' id='0' mode='2'/></root>", 0, 0},
        {"CParamAWB", "<root><awb ch='0' id='0' mode='1'/></root>", 0, 1},
        {"CParamIsp", "<root><isp id='0' noise='1'/></root>", 0, 0},
        {"CParamRoi", "<root><roi ch='0' on='1'/></root>", 0, 0},
    };
    for (const Case &c : cases) {
        // The same 512-byte marker buffer, passed with its full size, serves each record class.
        std::vector<uint8_t> record(512, 0xEE);
        Reply reply(c.xml);
        EXPECT_EQ(CRecordParam(kindNamed(c.className)).Decode(reply.doc, record.data(), uint32_t(record.size()),
                                                              c.channel, c.stream, 0),
                  ORKNET_OK)
            << c.xml;
        EXPECT_EQ(record, std::vector<uint8_t>(512, 0xEE)) << c.xml;
    }
}

// Pins the bodies of the image, exposure and white-balance records.
TEST(ImageRecords, Bodies)
{
    // The initialiser follows the record's field order, which differs from the body's attribute
    // order. The fourth value, 0xEE, and the padding are not written.
    const ParamImg img{0, 2, 3, 0xEE, 20, 60, {}, 5, 6, 1, 80, 60, 0, 25, 65, 2, 1};
    EXPECT_EQ(body("CParamImg", img, 1),
              "<img ch='1' profile='0' icr_mode='2' sensitivity='3' d2n_threshold='20' n2d_threshold='60' "
              "aiisp_sensitivity='2' aiispd2n_threshold='25' aiispn2d_threshold='65' aiisp_enable='1' d2n_sec='5' "
              "n2d_sec='6' light_mode='1' ir_bright='80' white_bright='60' bright_control_mode='0'>\n</img>\n");

    // The record is zero-filled so that every field left unset prints as 0.
    ParamAE ae = filled<ParamAE>(0);
    ae.mode = 1;
    ae.meter = 2;
    ae.max_shutter = 40000;
    ae.min_shutter = 100;
    ae.flicker_type = 1;
    ae.max_gain = 60;
    ae.nuc_interval = 60;
    ae.fix_ispgain = 1024;
    ae.slow_shutter = 1;
    // Channel 0 is written as ch and stream 1 as id. Unlike awb, this element closes with a
    // separate end tag.
    EXPECT_EQ(body("CParamAE", ae, 0, 1),
              "<ae ch='0' id='1' mode='1' meter='2' antiflicker='0' fixgain_flag='0' max_shutter='40000' "
              "min_shutter='100' fix_shutter='0' flicker_type='1' max_gain='60' fix_gain='0' nuc_mode='0' blc='0' "
              "hl='0' nuc_interval='60' smooth_interval='0' fix_again='0' fix_dgain='0' fix_ispgain='1024' "
              "slow_shutter='1'>\n</ae>\n");

    // The {9, 9} bytes lie between rgb and the gains and do not appear in the body.
    const ParamAWB awb{2, 1, {9, 9}, 256, 257, 258, 259};
    // Channel 1 and stream 0 are written as ch and id, and the awb element closes itself.
    EXPECT_EQ(body("CParamAWB", awb, 1, 0),
              "<awb ch='1' id='0' mode='2' rgb='1' rgain='256' grgain='257' gbgain='258' bgain='259'/>\n");
}

// ---- audio ----------------------------------------------------------------------------------------

const char kAudio[] = "on='1' input_type='1' encode_type='2' bit='16' sample_rate='8000' capture_volume='80' "
                      "playback_volume='70' packet_len='320' channel_num='1' ao_channel_num='1' ao_packet_len='320' "
                      "aec_intensity='3' anr_intensity='2' enable_aec='1' enable_anr='7' denoise_level='2'";

// Decoding reads every audio attribute into the record. The encode, however, writes ch as 0
// whatever the channel argument (3 here) and writes only nine values.
TEST(AudioRecord, FixedChannelInTheBodyAndNineValuesWritten)
{
    ParamAudio audio = filled<ParamAudio>(0xEE);
    ASSERT_EQ(decode("CParamAudio", "<root><audio ch='0' " + std::string(kAudio) + "/></root>", audio), ORKNET_OK);
    EXPECT_EQ(val(audio.packet_len), 320);
    EXPECT_EQ(val(audio.anr_intensity), 2u);
    // enable_anr keeps the value 7 as given; it is not limited to 0 or 1.
    EXPECT_EQ(audio.enable_anr, 7);
    EXPECT_EQ(hexOf(audio.reserved), hexOf(filled<ParamAudio>(0xEE).reserved));
    // The nine written values are on, enable_aec, input_type, encode_type, sample_rate,
    // capture_volume, playback_volume, aec_intensity and denoise_level. bit, packet_len, the
    // channel counts, anr_intensity and enable_anr are left out.
    EXPECT_EQ(body("CParamAudio", audio, 3),
              "<audio ch='0' on='1' enable_aec='1' input_type='1' encode_type='2' sample_rate='8000' "
              "capture_volume='80' playback_volume='70' aec_intensity='3' denoise_level='2'>\n</audio>\n");
}

// When reading channel 2, every field except enable_anr goes into the first record slot.
// enable_anr goes to byte 25 of slot 2, and only when the caller's size reaches that byte.
TEST(AudioRecord, NoiseReductionFlagGoesToTheChannelsSlotWhenTheBufferHoldsIt)
{
    // The ch 0 element has on='0', so a first byte reading 1 shows that the ch 2 element was used.
    const std::string xml = "<root><audio ch='0' on='0'/><audio ch='2' " + std::string(kAudio) + "/></root>";
    Reply reply(xml.c_str());
    CRecordParam codec(kindNamed("CParamAudio"));
    struct Case
    {
        uint32_t size;      // the caller's buffer
        bool slotWritten;   // byte 2 * 72 + 25
    } const cases[] = {{sizeof(ParamAudio), false}, {2 * sizeof(ParamAudio), false},
                       {2 * sizeof(ParamAudio) + 25, false}, {2 * sizeof(ParamAudio) + 26, true},
                       {3 * sizeof(ParamAudio), true}};
    for (const Case &c : cases) {
        std::vector<uint8_t> buffer(3 * sizeof(ParamAudio) + 8, 0xEE);
        ASSERT_EQ(codec.Decode(reply.doc, buffer.data(), c.size, 2, 0, 0), ORKNET_OK);
        EXPECT_EQ(buffer[0], 1) << "every other field in the first slot";
        // enable_anr's own position in the first slot keeps the marker.
        EXPECT_EQ(buffer[offsetof(ParamAudio, enable_anr)], 0xEE) << c.size;
        // With a 72-byte record, the slot byte is 2 * 72 + 25 = 169. A size of 169 ends just
        // before it and a size of 170 includes it, which is where slotWritten turns true.
        EXPECT_EQ(buffer[2 * sizeof(ParamAudio) + 25], c.slotWritten ? 7 : 0xEE) << c.size;
        // Everything after the first slot, apart from that one byte, stays 0xEE, including the 8
        // bytes past the largest size.
        for (std::size_t i = sizeof(ParamAudio); i < buffer.size(); ++i) {
            if (i != 2 * sizeof(ParamAudio) + 25)
                ASSERT_EQ(buffer[i], 0xEE) << "byte " << i << " with size " << c.size;
        }
    }
}

// ---- stitching, fisheye mask, digital PTZ -------------------------------------------------------------

TEST(OtherMediaRecords, Bodies)
{
    // The initialiser order is mode, padding, distance.
    const ParamStitch stitch{1, {}, 10};
    // stitch has no ch attribute, and the stream argument 2 is written as stream.
    EXPECT_EQ(body("CParamStitch", stitch, 0, 2), "<stitch distance='10' stream='2' mode='1' />\n");
    ParamStitch stitchBack = filled<ParamStitch>(0xEE);
    ASSERT_EQ(decode("CParamStitch", "<root><stitch distance='12' mode='0'/></root>", stitchBack), ORKNET_OK);
    // The bytes are mode 0, three marker padding bytes, then distance 12 in four little-endian
    // bytes. The element has no stream attribute and is read anyway.
    EXPECT_EQ(hexOf(stitchBack), "00eeeeee0c000000");

    // The fields are open, auto_crop, padding, then center_x, center_y and radius.
    const ParamFisheyeMask fisheye{1, 1, {}, 1296, 972, 960};
    EXPECT_EQ(body("CParamFisheyeMask", fisheye, 1),
              "<fisheyemask ch='1' open='1' auto_crop='1' center_x='1296' center_y='972' radius='960'>\n"
              "</fisheyemask>\n");

    const ParamDigitPtz ptz{1, 4};
    EXPECT_EQ(body("CParamDigitPtz", ptz, 0), "<digitptz ch='0' enable='1' multiple='4'>\n</digitptz>\n");
}

// For every media codec: decoding into a null record fails, and an unrelated element leaves 512
// marker bytes unchanged while still returning OK. Encoding a null record fails.
TEST(MediaRecords, NullRecordFailsAndAMissingElementLeavesTheRecord)
{
    // The element carries ch, id and stream, so the only mismatch is its name.
    Reply other("<root><unrelated ch='0' id='0' stream='0'/></root>");
    for (const char *className : {"CParamVideo", "CParamOsd", "CParamMask", "CParamImg", "CParamIsp", "CParamAE",
                                  "CParamAWB", "CParamAudio", "CParamRoi", "CParamStitch", "CParamFisheyeMask",
                                  "CParamDigitPtz"}) {
        CRecordParam codec(kindNamed(className));
        std::vector<uint8_t> record(512, 0x5A);
        EXPECT_EQ(codec.Decode(other.doc, nullptr, 512, 0, 0, 0), ORKNET_ERR_FAILED) << className;
        EXPECT_EQ(codec.Decode(other.doc, record.data(), 512, 0, 0, 0), ORKNET_OK) << className;
        EXPECT_EQ(record, std::vector<uint8_t>(512, 0x5A)) << className;
        QByteArray text = "kept";
        EXPECT_EQ(codec.Encode(nullptr, text, 0, 0), ORKNET_ERR_FAILED) << className;
    }
}

} // namespace
