#include "ClassModel.h"

#include "vantrel/decompile/BinReader.h"
#include "vantrel/decompile/TextForms.h"

namespace vantrel::model {

std::string Folded(std::string_view name)
{
    std::string folded(name);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

namespace {

// One element of a list as source text.
void AppendElement(std::string& out, const TBinItem& item)
{
    switch (item.RecordKind) {
    case TBinRecord::StringElement:
    case TBinRecord::StringValue:
        decompile::AppendQuoted(out, item.Text);
        break;
    case TBinRecord::FloatElement:
    case TBinRecord::FloatValue:
        // a NaN or an infinity has no source text: it is shown as what it is
        out += decompile::FloatText(item.Bits).value_or("nan");
        break;
    default:
        out += std::to_string(item.Int);
        break;
    }
}

} // namespace

TModelBuild BuildModel(std::span<const std::uint8_t> bin, bool withValues, std::uint32_t origin)
{
    TModelBuild build;
    TClassModel& model = build.Model;
    model.Classes.push_back({});
    const auto names = std::make_shared<std::deque<std::string>>();
    model.Storage.push_back(names);
    const auto keep = [&](std::string_view name) -> std::string_view {
        return name.empty() ? std::string_view{} : names->emplace_back(name);
    };
    std::vector<std::uint32_t> open{0};  // the classes whose bodies are being read
    std::uint32_t ordinal = 0;
    TBinReader reader(bin);
    TBinItem item;
    // the array being written as text, and whether its next element needs a comma
    std::string* list = nullptr;
    bool comma = false;
    while (reader.Next(item)) {
        if (item.RecordKind == TBinRecord::Constant) continue;
        if (item.Closes) {
            if (item.RecordKind == TBinRecord::Class) {
                open.pop_back();
            } else if (list) {
                *list += '}';
                comma = true;
                if (item.RecordKind == TBinRecord::Array) list = nullptr;
            }
            continue;
        }
        if (list) {
            if (comma) *list += ", ";
            if (item.RecordKind == TBinRecord::NestedArray) {
                *list += '{';
                comma = false;
            } else {
                AppendElement(*list, item);
                comma = true;
            }
            continue;
        }
        const std::uint32_t parent = open.back();
        switch (item.RecordKind) {
        case TBinRecord::Class: {
            const auto id = static_cast<std::uint32_t>(model.Classes.size());
            TModelClass c;
            c.Name = keep(item.Name);
            c.Base = keep(item.Base);
            c.HasBase = !item.Base.empty();
            c.NameHash = FoldedNameHash(c.Name);
            c.BaseHash = FoldedNameHash(c.Base);
            c.Parent = parent;
            c.Seq = c.HeaderSeq = model.NextSeq++;
            c.StandIn = item.Count == 0 && origin == 0;
            c.Origin = origin;
            c.Ordinal = ordinal++;
            model.Classes.push_back(std::move(c));
            model.Classes[parent].Members.push_back({TMember::Class, model.Classes[id].Name, {}, id});
            open.push_back(id);
            break;
        }
        case TBinRecord::Array:
            if (!withValues) {
                // its elements are read past
                std::uint32_t depth = 1;
                while (depth > 0 && reader.Next(item))
                    if (item.RecordKind == TBinRecord::Array || item.RecordKind == TBinRecord::NestedArray)
                        depth += item.Closes ? -1 : 1;
                break;
            }
            model.Classes[parent].Members.push_back({TMember::Array, keep(item.Name), "{", kNoClass});
            list = &model.Classes[parent].Members.back().Text;
            comma = false;
            break;
        default: {
            if (!withValues) break;  // the lookups need only the classes
            TMember m{TMember::Value, keep(item.Name), {}, kNoClass};
            if (withValues) AppendElement(m.Text, item);
            model.Classes[parent].Members.push_back(std::move(m));
            break;
        }
        }
    }
    if (reader.Failed()) {
        const std::string where = reader.Where();
        build.Error = (where.empty() ? "" : where + ": ") + reader.Error();
        return build;
    }
    build.Ok = true;
    return build;
}

TClassModel ModelFromPlaces(std::string_view text, const TClassHeaders& places, bool members)
{
    TClassModel model;
    model.Classes.resize(places.size() + 1);
    const auto cut = [&](std::int32_t pos, std::int32_t length) {
        return pos < 0 ? std::string_view{} : text.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(length));
    };
    for (std::uint32_t i = 0; i < places.size(); ++i) {
        const TClassHeader& p = places[i];
        TModelClass& c = model.Classes[i + 1];
        c.Name = cut(p.Name, p.NameLength);
        c.HasBase = p.Base >= 0;
        c.Base = cut(p.Base, p.BaseLength);
        c.NameHash = p.NameHash;
        c.BaseHash = p.BaseHash;
        // a parent's header always comes before its members'
        c.Parent = p.Parent >= 0 && static_cast<std::uint32_t>(p.Parent) < i ? static_cast<std::uint32_t>(p.Parent) + 1 : 0;
        c.Seq = c.HeaderSeq = model.NextSeq++;
        c.StandIn = p.Empty;
        c.Ordinal = i;
        if (members) model.Classes[c.Parent].Members.push_back({TMember::Class, c.Name, {}, i + 1});
    }
    return model;
}

std::string PathOf(const TClassModel& model, std::uint32_t id)
{
    std::string path;
    for (; id != 0 && id != kNoClass; id = model.Classes[id].Parent)
        path = path.empty() ? std::string(model.Classes[id].Name) : std::string(model.Classes[id].Name) + "/" + path;
    return path;
}

std::uint32_t ClassMember(const TClassModel& model, std::uint32_t id, std::string_view name)
{
    const std::vector<TMember>& members = model.Classes[id].Members;
    for (std::size_t i = members.size(); i-- > 0;)
        if (members[i].Kind == TMember::Class && SameName(members[i].Name, name)) return members[i].ClassId;
    return kNoClass;
}

} // namespace vantrel::model
