/*
 * Stateless static forwarders that run one window procedure or reach one field per call, leaving
 * the order of steps to the test.
 */
#pragma once

#include "model/CProject.h"
#include "window/frmPDMProject.h"

// The window's procedures for the tests that drive them one at a time.
class WindowProbe
{
public:
    using Window = R2OZAVurevuv::frmPDMProject;

    static void showProject(Window &window, qint32 id) { window.ShowProject(id); }
    // Assigns the field alone; no window procedure is called here.
    static void setEditState(Window &window, const QString &state) { window.m_sEditState = state; }
    static void editUI(Window &window) { window.EditUI(); }
    static void showFieldMap(Window &window) { window.ShowFieldMap(); }
    static void lockMap(Window &window) { window.LockMap(); }
    static void getProjectData(Window &window) { window.GetProjectData(); }
    // Refers to the window's own object, not a copy, so m_objProject must be non-null and outlive
    // the reference's use.
    static R2OZAVurevuv::CProject &project(Window &window) { return *window.m_objProject; }
};
