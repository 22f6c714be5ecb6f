#include "seed.h"

#include <pwencrypt.h>

#include <QList>

#include <vector>

namespace camsim {

namespace {

const char kHeader[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

QByteArray doc(const QByteArray &inner)
{
    return QByteArray(kHeader) + "<root>\n" + inner + "</root>\n";
}

QByteArray num(qint64 v)
{
    return QByteArray::number(v);
}

/** Replaces every "{ch}" by the channel number. */
QByteArray forChannel(QByteArray text, int ch)
{
    return text.replace("{ch}", num(ch));
}

/** The element text repeated for every channel. */
QByteArray perChannel(const QByteArray &text, int channels)
{
    QByteArray out;
    for (int ch = 0; ch < channels; ++ch)
        out += forChannel(text, ch);
    return out;
}

/** 28 schedule segments: the first of each day's four slots covers the day. */
QByteArray segments()
{
    QByteArray out;
    for (int i = 0; i < 28; ++i) {
        const int day = i / 4;
        const bool on = i % 4 == 0;
        out += "<segment id='" + num(i) + "' on='" + num(on) + "' begin_day='" + num(day) + "' end_day='" + num(day)
               + "' begin_hour='0' begin_minute='0' begin_second='0' begin_millisec='0' end_hour='"
               + (on ? "23" : "0") + "' end_minute='" + (on ? "59" : "0") + "' end_second='" + (on ? "59" : "0")
               + "' end_millisec='0' type='0' ></segment>\n";
    }
    return out;
}

QByteArray actions(std::initializer_list<int> first)
{
    QByteArray out;
    QList<int> values(first);
    while (values.size() < 8)
        values.append(0);
    for (int v : values)
        out += "<action>" + num(v) + "</action>\n";
    return out;
}

QByteArray points(int count, int x0, int y0, int step)
{
    QByteArray out;
    for (int j = 0; j < count; ++j) {
        const int x = x0 + (j % 2 == 0 ? 0 : step) ;
        const int y = y0 + (j < 2 ? 0 : step);
        out += "<point id='" + num(j) + "' x='" + num(x) + "' y='" + num(y) + "' />";
    }
    return out;
}

QByteArray videoRecord(int channels, bool defaults)
{
    QByteArray out;
    for (int ch = 0; ch < channels; ++ch) {
        out += "<video ch='" + num(ch) + "' vi_width='2592' vi_height='1944' system='0' rotate='0' mirror='0'"
               " crop_width='2592' crop_height='1944'>\n";
        const int widths[] = {2560, 1280, 640};
        const int heights[] = {1440, 720, 360};
        const int bitrates[] = {defaults ? 4096 : 6144, 1024, 512};
        for (int s = 0; s < 3; ++s) {
            out += "<venc streamid='" + num(s) + "' maxreso='" + num(widths[s] * heights[s]) + "' qulity='" + num(3 + s)
                   + "' br_type='" + num(s == 0 ? 1 : 0) + "' enc_type='" + num(s == 2 ? 96 : 265) + "' keyinterval='"
                   + num(50) + "' width='" + num(widths[s]) + "' height='" + num(heights[s]) + "' bitrate='"
                   + num(bitrates[s]) + "' fr_numerator='25' fr_denominator='1' bpinterval='0' profiles='"
                   + num(s == 0 ? 2 : 1) + "'/>\n";
        }
        out += "</video>\n";
    }
    return out;
}

QByteArray faceRecord(int channels)
{
    QByteArray out;
    for (int ch = 0; ch < channels; ++ch) {
        out += "<face ch='" + num(ch) + "' on='1' drawline_flag='1' draw_face_info='1' draw_video_osd='1'"
               " rect_osd_flicker_mode='0' leave_interval='5' capture_picture='1' score='0.75' open_snap_mode='1'"
               " snap_mode='0' snap_num='3' max_face_num='16' periodic_interval='5000' speed_duration='2'>\n";
        out += actions({1, 2});
        for (int i = 0; i < 4; ++i) {
            out += "<polygon id='" + num(i) + "' enable='" + num(i == 0) + "' sensitivity='50' min_face_pixel='40'"
                   " max_face_pixel='400'>" + points(4, 100 + i * 50, 100, 400) + " </polygon>\n";
        }
        out += segments();
        out += "</face>\n";
    }
    return out;
}

QByteArray perimeterRecord(const char *element, int channels, bool withAttributes)
{
    QByteArray out;
    for (int ch = 0; ch < channels; ++ch) {
        out += QByteArray("<") + element + " ch='" + num(ch) + "' on='1' drawline_flag='1' draw_video_osd='1'"
               " rect_osd_flicker_mode='0' sensitivity='60' score='0.80' detect_type='1' leave_interval='3'>\n";
        out += actions({3});
        for (int i = 0; i < 4; ++i) {
            out += "<polygon id='" + num(i) + "'";
            if (withAttributes)
                out += " enable='" + num(i == 0) + "' percentage='20' direct='0' sensitivity='50' priority='1'"
                       " time_threshold='2' detect_type='1'";
            out += ">" + points(4, 200 + i * 40, 150, 500) + " </polygon>\n";
        }
        out += segments();
        out += QByteArray("</") + element + ">\n";
    }
    return out;
}

QByteArray lineCrossingRecord(int channels)
{
    QByteArray out;
    for (int ch = 0; ch < channels; ++ch) {
        out += "<linecrossing ch='" + num(ch) + "' on='1' drawline_flag='1' draw_video_osd='1' rect_osd_flicker_mode='0'"
               " leave_interval='3' score='0.70'>\n";
        out += actions({4});
        for (int i = 0; i < 4; ++i) {
            out += "<line id='" + num(i) + "' enable='" + num(i == 0) + "' percentage='30' double_direct='0'"
                   " sensitivity='50' priority='1' time_threshold='1' forbidden_direct='1' detect_type='1'>"
                   " <start_point x='" + num(100 + i * 10) + "' y='200' /><end_point x='" + num(900 - i * 10)
                   + "' y='-20' /> </line>\n";
        }
        out += "<max_motor_vehicle_size w='400' h='300' />\n<min_motor_vehicle_size w='40' h='30' />\n"
               "<max_nonmotor_vehicle_size w='200' h='200' />\n<min_nonmotorvehicle_size w='20' h='20' />\n"
               "<max_human_body_size w='150' h='400' />\n<min_human_body_size w='15' h='40' />\n";
        out += segments();
        out += "</linecrossing>\n";
    }
    return out;
}

QByteArray motionBlock()
{
    QByteArray bytes(396, char(0xff));
    bytes[0] = char(0xab);
    bytes[1] = char(0x01);
    return bytes.toHex();
}

QByteArray actionRecord()
{
    struct Entry {
        int type;
        const char *child;
    };
    const Entry entries[] = {
        {0, ""},
        {1, "<snap num='3' snap_streamid='0' interval='2'/>\n"},
        {2, "<record streamid='0' audio='1' timelapse='0' prerectime='5' timelapse_playfr='25'/>\n"},
        {3, "<ptz cmd='36' param1='1' param2='0'/>\n"},
        {4, "<do status='1'/>\n"},
        {5, ""},
        {6, "<light status='1' light_frequency='2'/>\n"},
        {7, "<voice num='2' interval='5' fileid='1'/>\n"},
    };
    QByteArray out;
    for (int ch = 0; ch < 8; ++ch) {
        const Entry &e = entries[ch];
        out += "<action ch='" + num(ch) + "' valid='" + num(e.type != 0) + "' action_name='action" + num(ch)
               + "' action_type='" + num(e.type) + "' dev_chn='0' prepare_second='" + num(ch) + "' action_millisec='"
               + num(10000) + "' save_type='1' ftp_id='0' smtp_id='0' act_mode='0'>\n" + e.child + "</action>\n";
    }
    return out;
}

QByteArray schemeRecord(int channels)
{
    QByteArray out;
    for (int ch = 0; ch < channels; ++ch) {
        out += "<scheme ch='" + num(ch) + "' on='1' name='scheme" + num(ch) + "' type='0'>\n" + actions({1}) + segments()
               + "</scheme>\n";
    }
    return out;
}

QByteArray actSchemeRecord(int channels)
{
    static const char *const blocks[] = {"record", "snap", "light", "relay", "ptz", "voice"};
    QByteArray out;
    for (int ch = 0; ch < channels; ++ch) {
        out += "<alarmmodule ch='" + num(ch) + "'>\n";
        for (int src = 0; src < 16; ++src) {
            out += "<alarmsource id='" + num(src) + "'>\n";
            for (int b = 0; b < 6; ++b) {
                const bool scheduled = (src + b) % 3 == 0;
                out += QByteArray("<") + blocks[b] + " seg_mode='" + num(scheduled ? 3 : 1) + "'>\n";
                if (scheduled) {
                    out += "<segment id='0' on='1' begin_times='480' end_times='1080' />\n<action id='0'>\n</action>\n";
                    out += "<segment id='1' on='1' begin_times='1200' end_times='1439' />\n<action id='0'>\n</action>\n";
                }
                out += QByteArray("</") + blocks[b] + ">\n";
            }
            out += "</alarmsource>\n";
        }
        out += "</alarmmodule>\n";
    }
    return out;
}

QByteArray shieldLinkageRecord()
{
    QByteArray out = "<shieldlinkage mode='1' num='2' begintime='20260102030405678' endtime='20261231235959000'>\n";
    out += segments();
    out += "<segmode segmode='1234567'></segmode>\n</shieldlinkage>\n";
    return out;
}

QByteArray presetRecord()
{
    QByteArray out;
    const char *const names[] = {"Gate", "Parking", "Door", "Yard"};
    for (int i = 0; i < 4; ++i) {
        out += "<preset id='" + num(i + 1) + "' name='" + names[i] + "' chn='0' type='0' />\n";
    }
    return out;
}

QByteArray tourRecord()
{
    QByteArray out;
    for (int t = 0; t < 2; ++t) {
        out += "<tour id='" + num(t) + "'>";
        for (int p = 0; p < 3; ++p)
            out += "<point used='1' preset_index='" + num(p + 1) + "' timein_terval='" + num(10 + p * 5) + "'/>";
        out += "</tour>\n";
    }
    return out;
}

QByteArray fileList(const QList<QByteArray> &names, const QByteArray &extra = QByteArray())
{
    QByteArray out;
    for (int i = 0; i < names.size(); ++i)
        out += "<file id='" + num(i) + "' name='" + names[i] + "'" + extra + " />\n";
    return out;
}

QByteArray sysCapabilities()
{
    static const char *const names[] = {
        "sys_cap_rotate", "sys_cap_mirror", "sys_cap_vmotion", "sys_cap_vilost", "sys_cap_netbroken",
        "sys_cap_sensorcrop", "sys_cap_ptzcfg", "sys_cap_triggeract", "sys_cap_ipv6", "sys_cap_pppoe", "sys_cap_ddns",
        "sys_cap_rtp", "sys_cap_8021x", "sys_cap_upnp", "sys_cap_qos", "sys_cap_ip_filter", "sys_cap_wifi",
        "sys_cap_bluetooth", "sys_cap_gps", "sys_cap_wiegand", "sys_cap_vpn", "sys_cap_security", "sys_cap_ftp",
        "sys_cap_nas", "sys_cap_smtp", "sys_cap_snmp", "sys_cap_rtsp", "sys_cap_rtmp", "sys_cap_ntp", "sys_cap_https",
        "sys_cap_meari", "sys_cap_hik", "sys_cap_gb28181", "sys_cap_gb1400", "sys_cap_onvif", "sys_cap_mobile",
        "sys_cap_mqtt", "sys_cap_stitchcfg", "sys_cap_sdcard", "sys_cap_audioaec", "sys_cap_video_pal_ntsc",
        "sys_cap_shutterlist_extend", "sys_cap_denoise_level_num", "sys_cap_digitptz", "sys_cap_digitptz_level_num",
        "sys_cap_webtype", "sys_cap_wdr_level", "sys_cap_stitch_distance_min", "sys_cap_stitch_distance_max",
        "ai_cap_face_pid_hide", "video_sensor_flip", "sys_cap_md_alarm", "sys_cap_video_h265ex", "sys_cap_aiispcfg",
        "sys_cap_af_data_none", "sys_cap_ai_isp", "sys_cap_front_fisheye"};
    QByteArray out;
    int i = 0;
    for (const char *name : names) {
        // a mix of 0 and 1 flags, with counts where the name says so
        int value = (i * 7 + 3) % 5 == 0 ? 0 : 1;
        const QByteArray n(name);
        if (n.endsWith("_num"))
            value = 5;
        else if (n == "sys_cap_wdr_level")
            value = 3;
        else if (n == "sys_cap_stitch_distance_min")
            value = 2;
        else if (n == "sys_cap_stitch_distance_max")
            value = 30;
        else if (n == "sys_cap_webtype")
            value = 2;
        out += "<" + n + ">" + num(value) + "</" + n + ">\n";
        ++i;
    }
    return out;
}

} // namespace

const QList<RecordKind> &recordKinds()
{
    static const QList<RecordKind> kinds = {
        // devicemanage
        {"sysinfo", "devicemanage", "get", false},
        {"deviceinfo", "devicemanage", "get", true},
        {"deviceinfoxml", "devicemanage", "get", false},
        {"user", "devicemanage", "get", false},
        {"reboot_scheme", "devicemanage", "get", true},
        {"sysmodule", "devicemanage", "get", false},
        {"resource_monitor", "devicemanage", "get", false},
        // network
        {"time", "network", "get", true},
        {"net", "network", "get", true},
        {"ddns", "network", "get", true},
        {"eth", "network", "get", true},
        {"ntp", "network", "get", true},
        {"ftp", "network", "get", true},
        {"smtp", "network", "get", true},
        {"uart", "network", "get", true},
        {"alarm_center", "network", "get", true},
        {"nas", "network", "get", true},
        {"oem_eth", "network", "get", true},
        {"https", "network", "get", true},
        {"ipfilter", "network", "get", true},
        {"wifiap", "network", "get", true},
        {"wifista", "network", "get", true},
        {"onvif", "network", "get", true},
        {"rtsp", "network", "get", true},
        {"rtp", "network", "get", true},
        {"mobile", "network", "get", true},
        {"rtmp", "network", "get", true},
        {"rtmpex", "network", "get", true},
        {"hik", "network", "get", true},
        {"meari", "network", "get", true},
        {"onvifex", "network", "get", true},
        {"mobile_cuid", "network", "get", false},
        {"ftp_test", "network", "get", false},
        {"smtp_test", "network", "get", false},
        {"wifi_apconnect", "network", "get", false},
        {"wifi_scan", "network", "get", false},
        {"user_links", "network", "act", false},
        // media
        {"video", "media", "get", true},
        {"video_def", "media", "get", false},
        {"audio", "media", "get", true},
        {"osd", "media", "get", true},
        {"img", "media", "get", true},
        {"mask", "media", "get", true},
        {"roi", "media", "get", true},
        {"awb", "media", "get", true},
        {"ae", "media", "get", true},
        {"isp", "media", "get", true},
        {"stitch", "media", "get", true},
        {"fisheyemask", "media", "get", true},
        {"digitptz", "media", "get", true},
        // event
        {"motion", "event", "get", true},
        {"action", "event", "get", true},
        {"scheme", "event", "get", true},
        {"alarm_io", "event", "get", true},
        {"actscheme", "event", "get", true},
        {"alarm_do", "event", "get", true},
        {"shieldlinkage", "event", "get", true},
        {"alarm_voice_file_list", "event", "act", false},
        {"https_file_list", "event", "act", false},
        {"oem_file_list", "event", "act", false},
        // ai
        {"perimeter", "ai", "get", true},
        {"linecrossing", "ai", "get", true},
        {"perimeterintrusion", "ai", "get", true},
        {"face", "ai", "get", true},
        {"faceex", "ai", "get", true},
        {"workingstatus", "ai", "get", true},
        {"perimeter_def", "ai", "get", false},
        {"linecrossing_def", "ai", "get", false},
        {"perimeterintrusion_def", "ai", "get", false},
        {"face_def", "ai", "get", false},
        // ptz
        {"ptz", "ptz", "get", true},
        {"preset", "ptz", "get", false},
        {"tour", "ptz", "get", false},
        {"track", "ptz", "get", false},
        {"ptz_type", "ptz", "get", false},
        // storage
        {"sd", "storage", "get", false},
        {"nasinfo", "storage", "get", false},
        // ability
        {"sys_cap_all", "ability", "ability", false},
    };
    return kinds;
}

const RecordKind *findRecordKind(const QString &name)
{
    for (const RecordKind &kind : recordKinds()) {
        if (name == QLatin1String(kind.name))
            return &kind;
    }
    return nullptr;
}

QByteArray encipherPassword(const QByteArray &plain)
{
    if (plain.isEmpty())
        return QByteArray();
    std::vector<char> out(size_t(plain.size()) * 2 + 1, 0);
    uint32_t len = 0;
    if (PwEncodeText(plain.constData(), uint32_t(plain.size()), out.data(), uint32_t(out.size()), &len) != 0)
        return QByteArray();
    return QByteArray(out.data());
}

bool decipherPassword(const QByteArray &text, QByteArray *plain)
{
    plain->clear();
    if (text.isEmpty())
        return true;
    std::vector<char> out(size_t(text.size()) * 2 + 1, 0);
    uint32_t len = 0;
    if (PwDecodeText(text.constData(), uint32_t(text.size()), out.data(), uint32_t(out.size()), &len) != 0)
        return false;
    *plain = QByteArray(out.data());
    return true;
}

QMap<QString, QByteArray> seedRecords(const Options &o)
{
    const int channels = o.channels < 1 ? 1 : o.channels;
    const QByteArray name = o.deviceName.toUtf8();
    const QByteArray mac = o.macAddress.toUtf8();
    const QByteArray serial = o.serial.toUtf8();
    const QByteArray id = o.deviceId.toUtf8();
    const QByteArray ip = o.ipAddress.toUtf8();
    const QByteArray version = "V5.6.2 build 240312";
    QMap<QString, QByteArray> r;

    // ---- device and system ---------------------------------------------
    r["sysinfo"] = doc("<sysinfo id='" + id + "' machinetype='IPC-B2540' serial='" + serial + "' channelnum='"
                       + num(channels) + "' streamnum='3' alarmin='1' alarmout='1' rs232='0' rs485='1' enable_ain='1'"
                       " enable_talk='1' disknum='1' language='1' hardflip='0' lenstype='2' sensortype='415'"
                       " facetype='1' externaltype='0' odm='12' hwplatform='3' hwplatform_child='1'"
                       " hardware_version='2' video_offline_mode='0' language_list='7' inner_vi='1' wifi='1' />\n");
    r["deviceinfo"] = doc("<deviceinfo name='" + name + "' mac_addr='" + mac + "' ip='" + ip
                          + "' submask='255.255.255.0' gateway='192.168.1.1' listen_port='5000' http_port='80'"
                          " update_port='5001' id='" + id + "' version='" + version + "' serial='" + serial + "'>\n"
                          "</deviceinfo>\n");
    r["deviceinfoxml"] = QByteArray(kHeader) + "<MulticastInfoCommand DeviceName='" + name + "' mac_addr='" + mac
                         + "' DeviceIp='" + ip + "' Submask='255.255.255.0' Gateway='192.168.1.1' Port='5000'"
                         " HttpPort='80' UpdatePort='5001' OriginMacAddress='" + mac + "' AllSubNetOnvif='0'"
                         " RunningTime='86400' ManufacturerName='Quorvel' SoftwareVer='" + version
                         + "' MachineInfo='IPC-B2540' AFVer='AF1.2' PtzTypeName='none' ChannelNum='" + num(channels)
                         + "' InnerVideoIn='1' FaceType='1' ExternalType='0' IsStitchMode='0' WifiMac='0' Nic='1'"
                         " WebOEMType='0' />\n";
    r["time"] = doc("<time year='2026' month='3' day='14' week='6' hour='9' minute='26' second='53' />\n");
    r["reboot_scheme"] = doc("<rebootscheme on='1' everyday='0' week='0' hour='3' minute='30' second='0'>\n"
                             "</rebootscheme>\n");
    QByteArray users;
    for (int i = 0; i < o.accounts.size() && i < 8; ++i) {
        users += "<user id='" + num(i) + "' name='" + o.accounts[i].user.toUtf8() + "' groupid='" + num(i == 0 ? 0 : 1)
                 + "' used='1' />\n";
    }
    r["user"] = doc(users);
    r["user_links"] = doc("<rtmplink><av>1</av></rtmplink>\n<rtsplink><av>2</av></rtsplink>\n"
                          "<netsdklink><av>0</av></netsdklink>\n<h5link><av>1</av></h5link>\n"
                          "<mearilink><av>0</av></mearilink>\n");
    r["resource_monitor"] = doc("<resource cpu_occupy='23.50' mem_free='48211' />\n");
    r["sd"] = doc("<sd total='30436' free='18211' formate='1' />\n");
    r["nasinfo"] = doc("<nas total='953869' free='401277' />\n");
    r["sysmodule"] = doc("<sysinfo machine_type='IPC-B2540-IR' />\n");
    r["sys_cap_all"] = doc(sysCapabilities());

    // ---- network and services ---------------------------------------
    r["net"] = doc("<net broken_detect='1' multicast_ttl='64' broken_ip='192.168.1.1'>\n"
                   "<port listen='5000' http='80' update='5001' oldlisten='34567' https='443' />\n"
                   "<multicast port='5002' />\n</net>\n");
    r["eth"] = doc("<eth ondhcp='0' ip='" + ip + "' submask='255.255.255.0' gateway='192.168.1.1' ip6='fe80::21a:2bff:fe3c:4d5e'"
                   " submask6='64' gateway6='fe80::1' hostname='ipcam-" + id.toLower() + "' dhcp_mode='0'"
                   " dhcp_fixed_time='60' >\n<dns ondhcp='0' dns1='8.8.8.8' dns2='1.1.1.1' />\n</eth>\n");
    r["oem_eth"] = doc("<oemeth mac='" + mac.toUpper().replace(':', '-') + "' >\n</oemeth>\n");
    r["ddns"] = doc("<ddns on='1' type='2' account='camera@example.org' port='80' name='mycam.example.org' pwd='"
                    + encipherPassword("ddnsSecret1") + "' times='3600' />\n");
    r["https"] = doc("<https crt_path='/mnt/mtd/cert/server.crt' key_path='/mnt/mtd/cert/server.key'"
                     " key_pwd_path='/mnt/mtd/cert/key.pwd'>\n</https>\n");
    QByteArray filters;
    for (int i = 0; i < 8; ++i)
        filters += "<filter id='" + num(i) + "' ipaddr='" + (i < 2 ? "192.168.1." + num(100 + i) : QByteArray()) + "' />\n";
    r["ipfilter"] = doc("<ipfilter open='0' type='1'>\n" + filters + "</ipfilter>\n");
    r["wifiap"] = doc("<wifiap on='1' channel='6' connectnum='1' gateway='192.168.10.1' ssid='IPC-AP-" + id + "' pwd='"
                      + encipherPassword("apPass1234") + "' />\n");
    r["wifista"] = doc("<wifista on='1' authtype='4' pairwise='2' watchap='1' ssid='HomeNet' pwd='"
                       + encipherPassword("homeWifiPass") + "' ssidex='OfficeNet' pwdex='" + encipherPassword("officePass")
                       + "' authtypeex='4' pairwiseex='2' ipdhcp='1' ip='192.168.20.33' submask='255.255.255.0'"
                       " gateway='192.168.20.1' dnsdhcp='1' dns1='192.168.20.1' dns2='8.8.4.4' status='1' >\n</wifista>\n");
    r["wifi_scan"] = doc("<ap ssid='HomeNet' mac='a0:b1:c2:d3:e4:f5' wpatype='4' cipher='2' channel='6' strength='78' />\n"
                         "<ap ssid='OfficeNet' mac='a0:b1:c2:d3:e4:f6' wpatype='4' cipher='2' channel='11' strength='54' />\n"
                         "<ap ssid='Guest' mac='02:11:22:33:44:55' wpatype='0' cipher='0' channel='1' strength='31' />\n");
    r["wifi_apconnect"] = doc("<connect ipaddr='192.168.10.20' mac='5c:cf:7f:01:02:03' />\n");
    r["ntp"] = doc("<ntp on='1' timezone='8.00' reftime='0' server='pool.ntp.org' clientindex='1' ntpport='123'>\n"
                   "<summer on='1' advancetime='60'>\n"
                   "<begin month='3' week_index='2' week='0' hour='2' minute='0'/>\n"
                   "<end month='11' week_index='1' week='0' hour='2' minute='0'/>\n</summer>\n</ntp>\n");
    r["ftp"] = doc(perChannel("<ftp ch='{ch}' url='ftp.example.org' user='ftpuser' psw='" + encipherPassword("ftpPass9")
                              + "' port='21' path='/upload/cam{ch}' >\n</ftp>\n", channels));
    r["smtp"] = doc(perChannel("<smtp ch='{ch}' hub='smtp.example.org' addr='camera@example.org' user='camera' psw='"
                               + encipherPassword("mailPass7")
                               + "' recipient_addr='guard@example.org;office@example.org' port='465'"
                               " title='Alarm from channel {ch}' enable_ssl='1' >\n</smtp>\n", channels));
    r["ftp_test"] = doc("<ftptest status='0' />\n");
    r["smtp_test"] = doc("<smtptest status='0' />\n");
    r["uart"] = doc(perChannel("<uart ch='{ch}' databit='8' stopbit='1' parity='0' flowctrl='0' buadrate='9600'"
                               " devname='/dev/ttyS1' gpio='0' useptz='1'/>\n", channels));
    r["alarm_center"] = doc("<alarmcenter open='1' port='7070' domain='alarm.example.org' />\n");
    r["nas"] = doc(perChannel("<nas ch='{ch}' server='192.168.1.200' path='/volume1/cam{ch}' file_system='1' >\n</nas>\n",
                              channels));
    r["rtsp"] = doc("<rtsp port='554' rtspsport='322' authorized='1' mtu='1400' videoflag='video'"
                    " audioflag='audio' audiobackflag='audioback' />\n");
    r["rtp"] = doc("<rtp enable='0' streamid='0' rtpport='6000' url='239.1.1.1' mtu='1400' />\n");
    QByteArray rtmp = "<rtmp on='1'>\n";
    QByteArray rtmpex = "<rtmp on='1'>\n";
    for (int st = 0; st < 3; ++st) {
        const QByteArray common = "<url ch='0' streamtype='" + num(st) + "' serverip='192.168.1.10' port='1935'"
                                  " appname='live";
        rtmp += common + "' streamid='cam0_" + num(st) + "'></url>\n";
        rtmpex += common + "'><streamid><![CDATA[cam0_" + num(st) + "?key=abc]]></streamid></url>\n";
    }
    r["rtmp"] = doc(rtmp + "</rtmp>\n");
    r["rtmpex"] = doc(rtmpex + "</rtmp>\n");
    r["onvif"] = doc("<onvif on='1' enabletalk='1' synctime='1' syncparam='0' enablemeta='0' authorized='1'"
                     " compatiblemode='0' companyname='Quorvel' hostname='ipcam' location='Front door' wlanip='0.0.0.0' />\n");
    r["onvifex"] = doc("<onvif manufacturer='Quorvel' hardware_name='IPC-B2540' hardware_id='B2540-0001' firmware='"
                       + version + "' />\n");
    r["mobile"] = doc("<mobile on='1' sendalarm='1' cuid='" + id + "-cuid-7f3a' />\n");
    r["mobile_cuid"] = doc("<cuid>" + id + "-cuid-7f3a</cuid>\n");
    r["hik"] = doc("<hik on='0' authorized='1' port='8000' dataport='8200' />\n");
    r["meari"] = doc("<meari on='0' authorized='1' port='9000' />\n");

    // ---- media and image ----------------------------------------------
    r["video"] = doc(videoRecord(channels, false));
    r["video_def"] = doc(videoRecord(channels, true));
    r["audio"] = doc(perChannel("<audio ch='{ch}' on='1' input_type='1' encode_type='1' bit='16' sample_rate='8000'"
                                " capture_volume='80' playback_volume='70' packet_len='320' channel_num='1'"
                                " ao_channel_num='1' ao_packet_len='320' aec_intensity='3' anr_intensity='2'"
                                " enable_aec='1' enable_anr='1' denoise_level='2'>\n</audio>\n", channels));
    r["osd"] = doc(perChannel(
        "<osd ch='{ch}' key='0' date_type='1' font_size='32' transparency='0' transparencybg='50' hoursystem='24'"
        " rotate='0' fontinvertcolorhigh='65535' fontinvertcolorlow='0'>\n"
        "<date on='1' bmp='0' x='16' y='16' width='400' height='40' color='16777215'><![CDATA[]]></date>\n"
        "<title on='1' bmp='0' x='16' y='1000' width='300' height='40' color='16777215'><![CDATA[Camera {ch}]]></title>\n"
        "<custom1 on='0' bmp='0' x='800' y='16' width='300' height='40' color='65280'><![CDATA[Gate A]]></custom1>\n"
        "<custom2 on='0' bmp='0' x='800' y='60' width='300' height='40' color='255'><![CDATA[]]></custom2>\n"
        "<alarm on='1' bmp='1' x='800' y='1000' width='200' height='40' color='16711680'><![CDATA[]]></alarm>\n"
        "</osd>\n", channels));
    QByteArray areas;
    for (int i = 0; i < 8; ++i) {
        areas += "<area x='" + num(i * 100) + "' y='" + num(i * 50) + "' width='" + num(i < 2 ? 120 : 0) + "' height='"
                 + num(i < 2 ? 80 : 0) + "' pan='0' tilt='0' zoom='0' areaflag='" + num(i < 2) + "' />\n";
    }
    r["mask"] = doc(perChannel("<mask ch='{ch}' on='1'>\n" + areas + "</mask>\n", channels));
    r["img"] = doc(perChannel("<img ch='{ch}' profile='0' icr_mode='2' sensitivity='3' d2n_threshold='20'"
                              " n2d_threshold='60' aiisp_sensitivity='2' aiispd2n_threshold='25' aiispn2d_threshold='65'"
                              " aiisp_enable='0' d2n_sec='5' n2d_sec='5' light_mode='1' ir_bright='80' white_bright='60'"
                              " bright_control_mode='0'>\n</img>\n", channels));
    QByteArray roi, awb, ae, isp;
    for (int ch = 0; ch < channels; ++ch) {
        for (int st = 0; st < 3; ++st) {
            QByteArray roiAreas;
            for (int i = 0; i < 8; ++i)
                roiAreas += "<area x='" + num(i * 64) + "' y='" + num(i * 32) + "' width='" + num(i == 0 ? 320 : 0)
                            + "' height='" + num(i == 0 ? 240 : 0) + "' />\n";
            roi += "<roi ch='" + num(ch) + "' stream='" + num(st) + "' on='" + num(st == 0) + "'>\n" + roiAreas
                   + "</roi>\n";
        }
        for (int id = 0; id < 2; ++id) {
            const QByteArray key = "ch='" + num(ch) + "' id='" + num(id) + "'";
            awb += "<awb " + key + " mode='" + num(id) + "' rgb='0' rgain='256' grgain='256' gbgain='256' bgain='"
                   + num(256 + id * 16) + "'/>\n";
            ae += "<ae " + key + " mode='0' meter='1' antiflicker='1' fixgain_flag='0' max_shutter='" + num(40000 - id * 20000)
                  + "' min_shutter='100' fix_shutter='20000' flicker_type='1' max_gain='" + num(60 + id * 12)
                  + "' fix_gain='0' nuc_mode='0' blc='0' hl='0' nuc_interval='60' smooth_interval='3' fix_again='1024'"
                  " fix_dgain='1024' fix_ispgain='1024' slow_shutter='0'>\n</ae>\n";
            isp += "<isp " + key + " color_mode='0' noise='50' img_stabilize='0' wdr_mode='" + num(id)
                   + "' wdr_level='1.50' wdr_type='1' brightness='50' saturation='55' contrast='50' sharpness='60'"
                   " auto_iris='0' iris_speed='5' defog='0' gamma_mode='1' dis='0' ldc='0' ldc_strength='0'"
                   " digital_zoom='0'/>\n";
        }
    }
    r["roi"] = doc(roi);
    r["awb"] = doc(awb);
    r["ae"] = doc(ae);
    r["isp"] = doc(isp);
    r["stitch"] = doc("<stitch distance='10' mode='1' />\n");
    r["fisheyemask"] = doc(perChannel("<fisheyemask ch='{ch}' open='1' auto_crop='1' center_x='1296' center_y='972'"
                                      " radius='960'>\n</fisheyemask>\n", channels));
    r["digitptz"] = doc(perChannel("<digitptz ch='{ch}' enable='0' multiple='4'>\n</digitptz>\n", channels));

    // ---- events, alarms, file lists ------------------------------------
    r["motion"] = doc(perChannel("<motion ch='{ch}' on='1' sensitivity='60' threshold='20' persistent='10'>\n<block>"
                                 + motionBlock() + "</block>\n" + actions({1, 2}) + segments() + "</motion>\n", channels));
    r["alarm_io"] = doc(perChannel("<di ch='{ch}' type='1' on='1' persistent='5'>\n" + actions({4}) + segments() + "</di>\n",
                                   channels));
    r["alarm_do"] = doc(perChannel("<docfg ch='{ch}' type='0'>\n</docfg>\n", channels));
    r["scheme"] = doc(schemeRecord(channels));
    r["action"] = doc(actionRecord());
    r["actscheme"] = doc(actSchemeRecord(channels));
    r["shieldlinkage"] = doc(shieldLinkageRecord());
    r["alarm_voice_file_list"] = doc(fileList({"doorbell.wav", "warning.wav", "welcome.wav"}));
    r["https_file_list"] = doc(fileList({"server.crt", "server.key"}, " type='0'"));
    r["oem_file_list"] = doc(fileList({"logo.bmp", "oem.ini", "web_theme.tar"}));

    // ---- video analytics ----------------------------------------------
    r["face"] = doc(faceRecord(channels));
    r["faceex"] = doc(faceRecord(channels));
    r["face_def"] = doc(faceRecord(channels));
    r["perimeter"] = doc(perimeterRecord("perimeter", channels, false));
    r["perimeter_def"] = doc(perimeterRecord("perimeter", channels, false));
    r["perimeterintrusion"] = doc(perimeterRecord("perimeterintrusion", channels, true));
    r["perimeterintrusion_def"] = doc(perimeterRecord("perimeterintrusion", channels, true));
    r["linecrossing"] = doc(lineCrossingRecord(channels));
    r["linecrossing_def"] = doc(lineCrossingRecord(channels));
    r["workingstatus"] = doc(perChannel("<workingstatus ch='{ch}'><ai_pv>1</ai_pv><ai_vg>0</ai_vg>"
                                        "<ai_region>1</ai_region><ai_face>0</ai_face></workingstatus>\n", channels));

    // ---- PTZ ---------------------------------------------------------------
    r["ptz"] = doc(perChannel("<ptz ch='{ch}' address='1' protocol='1' uart_no='1' watchenable='1' watchaction='1'"
                              " watchtime='60000' watchactiontype='1' poweractiontype='0' poweraction='0' sensortype='0'"
                              " powertime='30' zoompos='1200' panpos='1800' tiltpos='450' memoryoperatetype='0'"
                              " memoryoperate='0' autotrackenable='0' targetlostreturntime='10'/>\n", channels));
    r["preset"] = doc(presetRecord());
    r["tour"] = doc(tourRecord());
    r["track"] = doc("<track id='0' timein_terval='30' />\n<track id='1' timein_terval='45' />\n");
    r["ptz_type"] = doc("<ptztype>PT-DOME-20X</ptztype>\n");
    return r;
}

QByteArray seedAbilities()
{
    QByteArray out;
    auto list = [&out](const char *key, std::initializer_list<int> values) {
        out += QByteArray("<") + key + "list>";
        for (int v : values)
            out += QByteArray("<") + key + ">" + num(v) + "</" + key + ">";
        out += QByteArray("</") + key + "list>\n";
    };
    auto range = [&out](const char *key, int min, int max) {
        out += QByteArray("<") + key + " min='" + num(min) + "' max='" + num(max) + "' />\n";
    };
    auto value = [&out](const char *key, int v) {
        out += QByteArray("<") + key + ">" + num(v) + "</" + key + ">\n";
    };
    // id 1: video input resolutions
    out += "<vilist><res width='2592' height='1944' /><res width='2560' height='1440' /></vilist>\n";
    // id 2: encoders with their bitrate types and profiles
    out += "<venclist><venc encodetype='96'><bitratetype>0</bitratetype><bitratetype>1</bitratetype>"
           "<profile>0</profile><profile>1</profile><profile>2</profile></venc>"
           "<venc encodetype='265'><bitratetype>0</bitratetype><bitratetype>1</bitratetype><profile>0</profile></venc>"
           "</venclist>\n";
    // id 3: resolutions per stream
    out += "<reslist stream='0'><res width='2560' height='1440' /><res width='1920' height='1080' /></reslist>\n"
           "<reslist stream='1'><res width='1280' height='720' /><res width='640' height='360' /></reslist>\n"
           "<reslist stream='2'><res width='640' height='360' /><res width='320' height='180' /></reslist>\n";
    out += "<samplelist><sample>8000</sample><sample>16000</sample></samplelist>\n";  // id 4
    list("awb", {0, 1, 2});
    list("ae", {0, 1});
    list("aenc", {1, 2});
    list("adec", {1, 2});
    list("ain", {0, 1});
    list("shutter", {30, 60, 120, 250, 500, 1000});
    list("photometry", {0, 1, 2});
    // id 12: colour modes per profile
    out += "<colorlist profile='0'><color>0</color><color>1</color></colorlist>\n"
           "<colorlist profile='1'><color>0</color><color>2</color></colorlist>\n";
    list("wdr", {0, 1});
    list("hdr", {0, 1});
    list("blc", {0, 1});
    list("stabilize", {0, 1});
    list("nuc_mode", {0, 1});
    list("slow_shutter", {0, 1});
    list("gamma", {0, 1, 2});
    list("img_profile", {0, 1, 2});
    list("icr_mode", {0, 1, 2});
    list("iris_mode", {0, 1});
    list("dis", {0, 1});
    list("ldc", {0, 1});
    list("digital_zoom", {0, 1});
    list("af", {0, 1});
    list("wdr_type", {0, 1});
    list("ir_bright_enable", {0, 1});
    range("hnr_mode", 0, 3);
    // id 100: bitrate range per stream
    out += "<vbitrate stream='0' min='512' max='8192' />\n<vbitrate stream='1' min='128' max='2048' />\n"
           "<vbitrate stream='2' min='64' max='1024' />\n";
    range("framerate", 1, 25);
    range("gov", 1, 200);
    range("quality", 1, 6);
    range("gain", 0, 100);
    range("saturation", 0, 100);
    range("contrast", 0, 100);
    range("brightness", 0, 100);
    range("sharpness", 0, 100);
    range("nr", 0, 100);
    range("defog", 0, 10);
    range("hue", 0, 100);
    range("ir_brightness", 0, 100);
    range("white_brightness", 0, 100);
    range("recommend_vbitrate", 1024, 6144);
    value("max_res", 3686400);
    value("max_preset", 255);
    value("max_scan", 8);
    value("max_tour", 8);
    value("max_track", 8);
    value("max_group", 4);
    value("max_mask", 8);
    value("min_ai_face_pixel", 40);
    value("max_ai_face_pixel", 400);
    value("img_ae_flicker", 1);
    value("ai_vg", 1);
    value("ai_region", 1);
    value("ai_face", 1);
    value("ai_pv", 1);
    value("ai_face_recognition", 0);
    value("ai_pet", 0);
    value("max_ai_vg_rule", 4);
    value("max_ai_region_rule", 4);
    value("max_ai_pv_rule", 4);
    value("max_ai_face_rule", 2);
    return out;
}

QMap<QString, QByteArray> seedFiles()
{
    QMap<QString, QByteArray> files;
    QByteArray log;
    for (int i = 0; i < 40; ++i)
        log += "2026-03-14 09:" + QByteArray::number(10 + i % 50).rightJustified(2, '0') + ":00 event " + num(i)
               + " motion detected on channel 0\n";
    files.insert(QStringLiteral("syslog.txt"), log);
    QByteArray config(4096, '\0');
    for (int i = 0; i < config.size(); ++i)
        config[i] = char((i * 31 + 7) & 0xff);
    files.insert(QStringLiteral("config.dat"), config);
    return files;
}

} // namespace camsim
