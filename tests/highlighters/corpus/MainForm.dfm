object MainForm: TMainForm
  Left = 243
  Top = 137
  Width = 640
  Height = 480
  Caption = 'Customer''s orders'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = [fsBold]
  Menu = MainMenu1
  OldCreateOrder = False
  Position = poScreenCenter
  Scaled = True
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object StatusBar1: TStatusBar
    Left = 0
    Top = 434
    Width = 632
    Height = 19
    Panels = <
      item
        Width = 150
      end
      item
        Text = 'Ready'#9'(idle)'
        Width = 50
      end>
    SimplePanel = False
  end
  object Grid: TStringGrid
    Left = 8
    Top = 8
    ColCount = 4
    DefaultRowHeight = 18
    Options = [goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect]
    TabOrder = 0
    ColWidths = (
      64
      120
      80
      64)
  end
  object Logo: TImage
    Left = 560
    Top = 8
    Width = 32
    Height = 32
    Picture.Data = {
      055449636F6E0000010001002020100000000000E80200001600000028000000
      2000000040000000010004000000000080020000000000000000000000000000
      0000000000000000000080000080000000808000800000008000800080800000
      C0C0C000808080000000FF0000FF000000FFFF00FF000000FF00FF00FFFF0000}
    Stretch = True
  end
  object Timer1: TTimer
    Interval = 2500
    OnTimer = Timer1Timer
    Left = 16
    Top = 400
  end
  object MainMenu1: TMainMenu
    Left = 48
    Top = 400
    object File1: TMenuItem
      Caption = '&File'
      object Exit1: TMenuItem
        Caption = 'E&xit'
        ShortCut = 32883
        OnClick = Exit1Click
      end
    end
  end
  object Scale: TTrackBar
    Max = 1.5
    Min = 0.25
    Frequency = $0A
    Hint = 'Zoom '#8211' drag to change'
  end
end
