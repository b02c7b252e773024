#include "CookAtbl.h"

#include "CookKinds.h"
#include "CookRegistry.h"
#include "PkgAssetWriter.h"
#include "PkgWriter.h"
#include "xString.h"
#include "zBase.h"

#include <nlohmann/json.hpp>

namespace pkgtool
{
using namespace logicpkg;

std::vector<u8> AtblBuild(const AtblDesc& desc)
{
    constexpr u32 kHeader = 20, kFile = 32, kState = 28, kEffect = 20;
    u32 at = kHeader + 4 * u32(desc.raws.size()) + kFile * u32(desc.files.size()) + kState * u32(desc.states.size());
    std::vector<u32> rawOffsets;
    for (const AtblFile& f : desc.files)
    {
        rawOffsets.push_back(at);
        at += 4 * u32(f.rawIndices.size());
    }
    std::vector<u32> effectOffsets;
    for (const AtblState& s : desc.states)
    {
        effectOffsets.push_back(at);
        for (const AtblEffect& e : s.effects)
        {
            at += kEffect + 4 * u32(e.userData.size());
        }
    }

    std::vector<u8> out;
    U32(out, 0x5441424C); // not checked by the reader
    U32(out, u32(desc.raws.size()));
    U32(out, u32(desc.files.size()));
    U32(out, u32(desc.states.size()));
    U32(out, desc.construct);
    for (u32 id : desc.raws)
    {
        U32(out, id);
    }
    for (size_t i = 0; i < desc.files.size(); i++)
    {
        const AtblFile& f = desc.files[i];
        U32(out, f.flags);
        F32(out, f.duration);
        F32(out, f.timeOffset);
        U16(out, f.width);
        U16(out, f.height);
        U32(out, rawOffsets[i]);
        U32(out, 0xFFFFFFFF); // Physics
        U32(out, 0xFFFFFFFF); // StartPose
        U32(out, 0xFFFFFFFF); // EndPose
    }
    for (size_t i = 0; i < desc.states.size(); i++)
    {
        const AtblState& s = desc.states[i];
        U32(out, s.stateID);
        U32(out, s.fileIndex);
        U32(out, u32(s.effects.size()));
        U32(out, effectOffsets[i]);
        F32(out, s.speed);
        U32(out, s.subStateID);
        U32(out, s.subStateCount);
    }
    for (const AtblFile& f : desc.files)
    {
        for (u32 index : f.rawIndices)
        {
            U32(out, index);
        }
    }
    for (const AtblState& s : desc.states)
    {
        for (const AtblEffect& e : s.effects)
        {
            U32(out, s.stateID);
            F32(out, e.start);
            F32(out, e.end);
            U32(out, 4 * u32(e.userData.size()));
            U8(out, e.flags);
            U8(out, e.type);
            U8(out, e.probability);
            U8(out, 0);
            for (u32 w : e.userData)
            {
                U32(out, w);
            }
        }
    }
    return out;
}

std::vector<u8> AtblFromSource(const nlohmann::json& fields, const std::function<u32(const std::string&)>& ref,
                               const std::function<void(const std::string&, const std::string&)>& fail)
{
    using json = nlohmann::json;
    auto hashOf = [](const json& o, const char* key) {
        const auto it = o.find(key);
        return (it != o.end() && it->is_string() && !it->get<std::string>().empty())
                   ? xStrHash(it->get<std::string>().c_str())
                   : 0u;
    };
    AtblDesc desc;
    desc.construct = hashOf(fields, "construct");
    std::vector<std::string> rawNames;
    if (const auto raws = fields.find("raws"); raws != fields.end())
    {
        for (const json& r : *raws)
        {
            rawNames.push_back(r.get<std::string>());
            desc.raws.push_back(ref(rawNames.back()));
        }
    }
    if (desc.raws.empty())
    {
        fail("raws", "must name at least one raw animation");
    }
    const json files = fields.value("files", json::array());
    for (size_t i = 0; i < files.size(); i++)
    {
        const json& f = files[i];
        const std::string at = "files[" + std::to_string(i) + "]";
        AtblFile file;
        file.flags = f.value("flags", 0u);
        file.duration = f.value("duration", -1.0f);
        file.timeOffset = f.value("timeOffset", -1.0f);
        file.width = f.value("width", u16(1));
        file.height = f.value("height", u16(1));
        for (const json& r : f.value("raws", json::array()))
        {
            size_t k = 0;
            while (k < rawNames.size() && rawNames[k] != r.get<std::string>())
            {
                k++;
            }
            if (k == rawNames.size())
            {
                fail(at + ".raws", "\"" + r.get<std::string>() + "\" is not in the table's raws");
            }
            file.rawIndices.push_back(u32(k));
        }
        if (file.rawIndices.size() != size_t(file.width) * file.height)
        {
            fail(at + ".raws", "must hold width x height = " + std::to_string(file.width * file.height) + " names");
        }
        desc.files.push_back(std::move(file));
    }
    const json states = fields.value("states", json::array());
    for (size_t i = 0; i < states.size(); i++)
    {
        const json& s = states[i];
        AtblState st;
        st.stateID = hashOf(s, "state");
        st.fileIndex = s.value("file", 0u);
        if (st.fileIndex >= desc.files.size())
        {
            fail("states[" + std::to_string(i) + "].file",
                 "names file " + std::to_string(st.fileIndex) + " of " + std::to_string(desc.files.size()));
        }
        st.speed = s.value("speed", 1.0f);
        st.subStateID = hashOf(s, "subState");
        // A four-character code in place of a hashed name ("DFLT").
        if (const auto code = s.find("subStateCode"); code != s.end() && code->is_string())
        {
            const std::string c = code->get<std::string>();
            if (c.size() != 4)
            {
                fail("states[" + std::to_string(i) + "].subStateCode", "must be four characters");
            }
            else
            {
                st.subStateID = (u32(u8(c[0])) << 24) | (u32(u8(c[1])) << 16) | (u32(u8(c[2])) << 8) | u8(c[3]);
            }
        }
        // A code given as a whole number: the variants picked by a number
        // (a springboard's angle in degrees).
        if (const auto number = s.find("subStateNumber"); number != s.end())
        {
            if (!number->is_number_unsigned() || number->get<u64>() == 0 || number->get<u64>() > 0xFFFFFFFFu)
            {
                fail("states[" + std::to_string(i) + "].subStateNumber", "must be a whole number from 1");
            }
            else
            {
                st.subStateID = u32(number->get<u64>());
            }
        }
        st.subStateCount = s.value("subStateCount", 0u);
        for (const json& e : s.value("effects", json::array()))
        {
            AtblEffect fx;
            fx.start = e.value("start", 0.0f);
            fx.end = e.value("end", 0.0f);
            fx.flags = e.value("flags", u8(1));
            fx.type = e.value("type", u8(1));
            fx.probability = e.value("probability", u8(100));
            fx.userData.push_back(hashOf(e, "sound"));
            st.effects.push_back(std::move(fx));
        }
        desc.states.push_back(std::move(st));
    }
    return AtblBuild(desc);
}
} // namespace pkgtool

namespace
{
// The table's lists are read as the cooker finds them: a name where a
// number goes (or the other way round) is an error in the source, not the
// end of the cook.
void WriteAnimTable(pkgtool::CookContext& cooker, const nlohmann::json& fields, pkgtool::PkgAsset& asset)
{
    try
    {
        asset.data = pkgtool::AtblFromSource(
            fields, [&](const std::string& n) { return cooker.Ref(n, "raws", true); },
            [&](const std::string& field, const std::string& what) { cooker.Fail(field, what); });
    }
    catch (const nlohmann::json::exception& e)
    {
        cooker.Fail("raws", std::string("a value of the table has the wrong type (") + e.what() + ")");
    }
}

// An animation table (tools/pack/CookAtbl.h).
pkgtool::Kind AnimTableKind()
{
    using namespace pkgtool;
    Kind k = Plain(
        "ATBL", Head::None, 0, false,
        {Of("construct", K::Hash), ListOf(K::RefList, "raws", 1024),
         RecordsOf("files", {Num("flags", K::U32, 0), Num("duration", K::F32, -1), Num("timeOffset", K::F32, -1),
                             Num("width", K::U16, 1, 1, 255), Num("height", K::U16, 1, 1, 255),
                             ListOf(K::RefList, "raws", 1024)}),
         RecordsOf("states", {Req(Of("state", K::Hash)), Num("file", K::U32, 0), Num("speed", K::F32, 1.0),
                              Of("subState", K::Hash), Of("subStateCode", K::Text), Num("subStateNumber", K::U32, 0),
                              Num("subStateCount", K::U32, 0),
                              RecordsOf("effects", {Num("start", K::F32, 0), Num("end", K::F32, 0),
                                                    Num("flags", K::U8, 1), Num("type", K::U8, 1, 0, 2),
                                                    Num("probability", K::U8, 100, 0, 100), Of("sound", K::Hash)})})});
    k.transform = true;
    k.align = 4;
    return k;
}

const pkgtool::CookRegistration kRegistrations[] = {
    {"ATBL", WriteAnimTable},
    {"ATBL", AnimTableKind},
};
} // namespace
