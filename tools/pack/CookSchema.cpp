/*
 * Turns the cooker's table of kinds into a JSON Schema for level sources, so the schema follows
 * the table without being edited by hand. CookSchema walks the table and has KindSchema write one
 * conditional schema per kind; KindSchema in turn gets the schema of each field from FieldSchema,
 * which calls itself for records within records. Nothing is cached or shared between calls: the
 * table is the only input, and its order is the order of the type list and of the conditionals.
 */
#include "LevelCooker.h"

#include "CookKinds.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

// The JSON Schema of level sources, written from the cooker's table of kinds.

namespace pkgtool
{
namespace
{
using json = nlohmann::json;

// The JSON Schema of one field's value, from its kind.
json FieldSchema(const Field& f)
{
    // Writes the field's range as limits. An infinite bound, or one near the largest float (about
    // 3.4e38), stands for no limit and is left out. A field with lo 2 and hi 13 gives "minimum":
    // 2, "maximum": 13.
    auto bounded = [&](const char* type) {
        json j = {{"type", type}};
        if (std::isfinite(f.lo) && f.lo > -3.0e38)
        {
            j["minimum"] = f.lo;
        }
        if (std::isfinite(f.hi) && f.hi < 3.0e38)
        {
            j["maximum"] = f.hi;
        }
        return j;
    };
    const json number = {{"type", "number"}};
    const json name = {
        {"anyOf",
         json::array({{{"type", "string"}, {"description", "the name of an asset"}},
                      {{"type", "integer"}, {"minimum", 0}, {"maximum", 4294967295.0}, {"description", "a raw id"}}})}};
    switch (f.kind)
    {
    case K::U8:
    case K::U16:
    case K::S16:
    case K::U32:
    case K::S32:
        return bounded("integer");
    case K::F32:
        return bounded("number");
    case K::Bool:
        return {{"anyOf", json::array({{{"type", "boolean"}}, {{"enum", {0, 1}}}})}};
    case K::Vec3:
    {
        json component = bounded("number");
        // A range open at its low end must refuse the bound itself. In this draft
        // "exclusiveMinimum" holds the number, so the bound moves there and "minimum" has to go.
        if (f.loOpen && component.contains("minimum"))
        {
            component["exclusiveMinimum"] = component["minimum"];
            component.erase("minimum");
        }
        return {{"type", "array"}, {"items", component}, {"minItems", 3}, {"maxItems", 3}};
    }
    case K::Param4:
        return {{"type", "array"}, {"items", number}, {"maxItems", 4}};
    case K::FloatSlots:
        return {{"type", "array"}, {"items", number}, {"maxItems", f.n}};
    case K::Rgba:
        return {{"type", "array"},
                {"items", {{"type", "number"}, {"minimum", 0}, {"maximum", 255}}},
                {"minItems", 3},
                {"maxItems", 4}};
    case K::Colour4:
        return {{"type", "array"}, {"items", {{"type", "number"}, {"minimum", 0}, {"maximum", 1}}}, {"maxItems", 4}};
    case K::Ref:
        return name;
    case K::PlayerOrRef:
        return {{"anyOf", json::array({{{"const", "player"}}, name})}};
    case K::Hash:
    case K::Var:
        return {{"type", "string"}};
    case K::Scene:
        return {{"type", "string"}, {"pattern", "^[A-Za-z0-9]{4}$"}};
    case K::Event32:
        return {{"anyOf", json::array({{{"type", "string"}}, {{"type", "integer"}, {"minimum", 0}}})}};
    case K::RefList:
    case K::RefSlots:
        return {{"type", "array"}, {"items", name}, {"maxItems", f.n}};
    case K::Floats:
        return {{"type", "array"}, {"items", number}, {"maxItems", f.n}};
    case K::Vec3s:
        return {{"type", "array"},
                {"items", {{"type", "array"}, {"items", number}, {"minItems", 3}, {"maxItems", 3}}},
                {"maxItems", f.n}};
    case K::Records:
    {
        json j = {{"type", "array"}, {"maxItems", f.n}};
        if (f.minItems > 0)
        {
            j["minItems"] = f.minItems;
        }
        j["items"] = {{"type", "object"}};
        json props = json::object();
        json required = json::array();
        for (const Field& sub : f.sub)
        {
            // A union has no key of its own in a source: each named form becomes a property beside
            // the record's other fields. The forms are never listed as required, even when one is
            // marked so.
            if (sub.kind == K::Union)
            {
                for (const Field& form : sub.sub)
                {
                    if (!form.name.empty() && form.kind != K::Pad)
                    {
                        props[form.name] = FieldSchema(form);
                    }
                }
            }
            else if (!sub.name.empty() && sub.kind != K::Pad && sub.kind != K::Fixed && sub.kind != K::Count16 &&
                     sub.kind != K::Count32 && sub.kind != K::MaxIndex)
            {
                // Padding, fixed values, counts and highest indices are not written by the
                // source's author, so they get no property. Since "additionalProperties" is false
                // below, a source that gives one by name is refused. For "SHRP:frags" the count
                // and the padding drop out, leaving "shrapnelID" and "frags".
                props[sub.name] = FieldSchema(sub);
                if (sub.required)
                {
                    required.push_back(sub.name);
                }
            }
        }
        j["items"]["properties"] = props;
        j["items"]["additionalProperties"] = false;
        // The key is left out when nothing is required, so a reader must test for it first, as
        // KindSchema does.
        if (!required.empty())
        {
            j["items"]["required"] = required;
        }
        return j;
    }
    case K::Struct:
    {
        // A struct is a single record, so it is built as a list of records and only the schema of
        // an element is kept. The list's own length limits are dropped with the rest.
        Field records = f;
        records.kind = K::Records;
        return FieldSchema(records)["items"];
    }
    case K::Text:
        return {{"type", "string"}, {"maxLength", 65535}};
    case K::Params:
        return {{"type", "object"}, {"additionalProperties", {{"type", "string"}, {"maxLength", 1022}}}};
    // These kinds have no value of their own to describe, and the empty schema they end in accepts
    // anything. The record loop above keeps them from getting here as direct fields of a record.
    case K::Pad:
    case K::Fixed:
    case K::Count16:
    case K::Count32:
    case K::MaxIndex:
    case K::Union:
        break;
    }
    return json::object();
}

// The schema of one kind's assets: its type, name, links and fields.
json KindSchema(const Kind& k)
{
    // "additionalProperties" only knows the properties written in the same schema object, so what
    // every asset may hold is repeated for each kind. Leaving "name" out here would make every
    // asset of the kind invalid.
    json props = {{"type", {{"const", k.type}}},
                  {"name", {{"type", "string"}, {"minLength", 1}, {"maxLength", 31}}},
                  {"rawId", {{"type", "string"}, {"pattern", "^0[xX][0-9A-Fa-f]{1,8}$"}}}};
    json required = json::array({"type", "name"});
    if (k.head != Head::None)
    {
        props["baseFlags"] = {{"type", "integer"}, {"minimum", 0}, {"maximum", 65535}};
    }
    if (k.links)
    {
        const json name = {{"type", "string"}};
        props["links"] = {{"type", "array"},
                          {"maxItems", 255},
                          {"items",
                           {{"type", "object"},
                            {"properties",
                             {{"srcEvent", FieldSchema(Of("", K::Event32))},
                              {"dstEvent", FieldSchema(Of("", K::Event32))},
                              {"dstAssetID", name},
                              {"param", FieldSchema(Of("", K::Param4))},
                              {"paramWidgetAssetID", name},
                              {"chkAssetID", name}}},
                            {"additionalProperties", false}}}};
    }
    // Wraps the kind's fields in a nameless record so that FieldSchema applies the same rules as
    // to nested ones. Fields stored after the links are added too, as their place in the record
    // does not matter to a source.
    Field all = Of("", K::Records);
    all.sub = k.fields;
    all.sub.insert(all.sub.end(), k.afterLinks.begin(), k.afterLinks.end());
    const json fields = FieldSchema(all)["items"];
    for (auto it = fields["properties"].begin(); it != fields["properties"].end(); ++it)
    {
        // A field of the kind replaces a common property of the same name.
        props[it.key()] = it.value();
    }
    if (fields.contains("required"))
    {
        for (const json& r : fields["required"])
        {
            required.push_back(r);
        }
    }
    // The condition requires "type" as well, because "properties" alone also holds for an object
    // without that key, and every kind's rules would then apply to it.
    return {{"if", {{"properties", {{"type", {{"const", k.type}}}}}, {"required", {"type"}}}},
            {"then", {{"properties", props}, {"required", required}, {"additionalProperties", false}}}};
}
} // namespace

std::string CookSchema()
{
    json types = json::array();
    json kinds = json::array();
    // A conditional whose "if" does not hold passes, so an unknown type would pass them all. The
    // list of types in the "enum" is what refuses it, and both are filled in one pass to stay in
    // step.
    for (const Kind& k : Kinds())
    {
        types.push_back(k.type);
        kinds.push_back(KindSchema(k));
    }
    const json schema = {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
                         {"$id", "level-source.schema.json"},
                         {"title", "level source"},
                         {"description",
                          "A level source of the level cooker (tools/pack): the package's assets by type, name and "
                          "fields. Written by \"pack schema\" from the cooker's own table of kinds."},
                         {"type", "object"},
                         {"properties",
                          {{"version", {{"type", "integer"}, {"minimum", 1}, {"maximum", 2147483647}}},
                           {"assets",
                            {{"type", "array"},
                             {"items",
                              {{"type", "object"},
                               {"required", {"type", "name"}},
                               {"properties", {{"type", {{"enum", types}}}, {"name", {{"type", "string"}}}}},
                               {"allOf", kinds}}}}}}},
                         {"required", {"assets"}},
                         {"additionalProperties", false}};
    return schema.dump(1, '\t') + "\n";
}

std::vector<std::string> CookerAssetTypes()
{
    std::vector<std::string> out;
    for (const Kind& k : Kinds())
    {
        out.push_back(k.type);
    }
    return out;
}
} // namespace pkgtool
