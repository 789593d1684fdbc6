// The variable operations of an interpreter and the characters its references name.
#include "engine/data/interpreter/event_interpreter.h"
#include "engine/data/interpreter/script_host.h"
#include "engine/data/variable_store.h"

void SetInterpreterVariable(const EventInterpreter& interpreter, std::int32_t id, std::int32_t value)
{
    VariableStore& variables = GetScriptHost().Variables();
    // ResolveIntegerRef is given the running map event and common event, so the "this event" forms
    // of id become real variable ids.
    variables.SetVariable(ResolveIntegerRef(id, interpreter.mapEventId, interpreter.commonEventId), value);
}

std::int32_t GetInterpreterVariable(const EventInterpreter& interpreter, std::int32_t id)
{
    VariableStore& variables = GetScriptHost().Variables();
    return variables.GetVariable(ResolveIntegerRef(id, interpreter.mapEventId, interpreter.commonEventId));
}

void SetInterpreterString(const EventInterpreter& interpreter, std::int32_t id, const std::string& text)
{
    // Strings resolve with the common event only; no map event takes part.
    GetScriptHost().Variables().SetStringVariable(ResolveStringRef(id, interpreter.commonEventId), text);
}

std::string GetInterpreterString(const EventInterpreter& interpreter, std::int32_t id)
{
    return GetScriptHost().Variables().GetStringVariable(ResolveStringRef(id, interpreter.commonEventId));
}

MapCharacter* CharacterByReference(const EventInterpreter& interpreter, std::int32_t id)
{
    // id names a variable whose value picks the character: a value of -5 gives follower 2 (-3 -
    // -5), and -3 gives follower 0.
    const std::int32_t v = GetInterpreterVariable(interpreter, id);
    ScriptHost& host = GetScriptHost();
    if (v <= -3) {
        return host.Follower(-3 - v);
    }
    if (v == -2) {
        return host.Hero();
    }
    // -1 means this interpreter's map event; with none running, FindMapEvent is asked for -1.
    return host.FindMapEvent(v == -1 ? interpreter.mapEventId : v);
}
