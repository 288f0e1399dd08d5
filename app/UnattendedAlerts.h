#pragma once
// Alerts with nobody to answer them: those of a pack whose requester has gone away.
namespace NSVantleApp
{
// Answers each alert the calling thread shows with its default button, as VantlePackRequest
// answers them; the alerts close once their messages are handled.
void AnswerShownAlerts();
} // namespace NSVantleApp
