<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AboutKivoDialog</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>About Kivo</source>
        <translation>关于 Kivo</translation>
    </message>
    <message>
        <source>Kivo</source>
        <translation>Kivo</translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Copyright © KIVO. All rights reserved.
Kivo is a trademark of KIVO.</source>
        <translation>版权所有 © KIVO。保留所有权利。
Kivo 是 KIVO 的商标。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>AboutUsUI</name>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
</context>
<context>
    <name>ButtonUI</name>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
</context>
<context>
    <name>CommitDialog</name>
    <message>
        <source>Leave a Reply</source>
        <translation>发表评论</translation>
    </message>
    <message>
        <source>Click to rate:</source>
        <translation>点击评分：</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>评论</translation>
    </message>
    <message>
        <source>Enter your comment here...</source>
        <translation>请在此输入评论...</translation>
    </message>
    <message>
        <source>Post Comment</source>
        <translation>发表评论</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>CommitWidget</name>
    <message>
        <source>Comment</source>
        <translation>评论</translation>
    </message>
</context>
<context>
    <name>Dialog</name>
    <message>
        <source>%1 to %2</source>
        <translation>%1 至 %2</translation>
    </message>
    <message>
        <source>Cool Down Time:</source>
        <translation>冷却时间：</translation>
    </message>
    <message>
        <source>Motor Speed:</source>
        <translation>电机速度：</translation>
    </message>
    <message>
        <source>Rise Height:</source>
        <translation>抬升高度：</translation>
    </message>
    <message>
        <source>Thickness:</source>
        <translation>层厚：</translation>
    </message>
    <message>
        <source>Exposure Time:</source>
        <translation>曝光时间：</translation>
    </message>
    <message>
        <source>LED Power:</source>
        <translation>LED 功率：</translation>
    </message>
    <message>
        <source>3rd Party Resin Parameters</source>
        <translation>第三方树脂参数</translation>
    </message>
    <message>
        <source>Resin Name:</source>
        <translation>树脂名称：</translation>
    </message>
    <message>
        <source>Layer Thickness Settings</source>
        <translation>层厚设置</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Default Preference Settings</source>
        <translation>默认偏好设置</translation>
    </message>
    <message>
        <source>First 3 Layers</source>
        <translation>前 3 层</translation>
    </message>
    <message>
        <source>Other Layers</source>
        <translation>其他层</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Thickness</source>
        <translation>层厚</translation>
    </message>
    <message>
        <source>Exposure Time
(Others)</source>
        <translation>曝光时间
(其他层)</translation>
    </message>
    <message>
        <source>Exposure Time
(First Three)</source>
        <translation>曝光时间
(前三层)</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Resin Name is Null or empty. Please try again.</source>
        <translation>树脂名称为空，请重试。</translation>
    </message>
    <message>
        <source>Resin Name contains invalid characters or starts with the occupied letter k. Please try again.</source>
        <translation>树脂名称包含无效字符或以保留字母 k 开头，请重试。</translation>
    </message>
    <message>
        <source>Resin Name already exists. Please enter a different Resin Name.</source>
        <translation>树脂名称已存在，请输入其他树脂名称。</translation>
    </message>
    <message>
        <source>Layer Thickness Settings must contain at least one layer thickness.</source>
        <translation>层厚设置至少需要包含一个层厚。</translation>
    </message>
</context>
<context>
    <name>DownLoadBtnUI</name>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>the file name is not valid</source>
        <translation>文件名无效</translation>
    </message>
    <message>
        <source>the address is not secure</source>
        <translation>地址不安全</translation>
    </message>
    <message>
        <source>unexpected answer</source>
        <translation>意外的响应</translation>
    </message>
    <message>
        <source>the file could not be moved into place</source>
        <translation>无法将文件移动到目标位置</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>无法写入文件</translation>
    </message>
    <message>
        <source>the download ended before the whole file arrived</source>
        <translation>下载在完整文件到达之前就结束了</translation>
    </message>
    <message>
        <source>the file is not a print job</source>
        <translation>该文件不是打印任务</translation>
    </message>
    <message>
        <source>HTTP</source>
        <translation>HTTP</translation>
    </message>
    <message>
        <source>Failed to download slice file:</source>
        <translation>下载切片文件失败：</translation>
    </message>
</context>
<context>
    <name>DownLoadFileUI</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>正在下载</translation>
    </message>
    <message>
        <source>The file</source>
        <translation>文件</translation>
    </message>
    <message>
        <source>already exists, do you want to replace the existing file?</source>
        <translation>已存在，是否替换现有文件？</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Failed to save the file</source>
        <translation>无法保存文件</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Failed to download slice file:</source>
        <translation>下载切片文件失败：</translation>
    </message>
    <message>
        <source>HTTP</source>
        <translation>HTTP</translation>
    </message>
    <message>
        <source>Redirect to:</source>
        <translation>重定向到：</translation>
    </message>
</context>
<context>
    <name>EditModelUI</name>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Failed to update model&apos;s information.</source>
        <translation>更新模型信息失败。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Model’s information is updated successfully!</source>
        <translation>模型信息更新成功！</translation>
    </message>
    <message>
        <source>Model information update is failed: unable to get model’s information from server. Please try again!</source>
        <translation>模型信息更新失败：无法从服务器获取模型信息。请重试！</translation>
    </message>
    <message>
        <source>Model information update is failed: please try again after confirming the model price.</source>
        <translation>模型信息更新失败：请确认模型价格后重试。</translation>
    </message>
    <message>
        <source>The model has been reviewed and cannot be updated.</source>
        <translation>模型已审核，无法更新。</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>Failed to set cover photo. Please try again. </source>
        <translation>设置封面失败，请重试。 </translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>The cover could not be deleted.</source>
        <translation>封面不能删除。</translation>
    </message>
    <message>
        <source>The number of images has exceeded the maximum(9).</source>
        <translation>图片数量已超过上限（9）。</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Image Files (*.png *.jpg *.bmp)</source>
        <translation>图片文件 (*.png *.jpg *.bmp)</translation>
    </message>
    <message>
        <source>%1 exceeds the maximum allowed size of 5MB.Please try again. </source>
        <translation>%1 超过了 5MB 的大小上限，请重试。 </translation>
    </message>
    <message>
        <source>Image Upload Failed! </source>
        <translation>图片上传失败！ </translation>
    </message>
    <message>
        <source>Model Name</source>
        <translation>模型名称</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>License Fee</source>
        <translation>授权费用</translation>
    </message>
    <message>
        <source>Make sure to read the guideline of the community before uploading</source>
        <translation>上传前请确认已阅读社区准则</translation>
    </message>
</context>
<context>
    <name>EditSupportUI</name>
    <message>
        <source>Edit Supports</source>
        <translation>编辑支撑</translation>
    </message>
    <message>
        <source>Refer to the help of Edit Supports</source>
        <translation>参阅编辑支撑的帮助</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>模式:</translation>
    </message>
    <message>
        <source>Diameter:</source>
        <translation>直径:</translation>
    </message>
    <message>
        <source>Head Length:</source>
        <translation>头部长度:</translation>
    </message>
    <message>
        <source>TouchPoint Size:</source>
        <translation>触点大小:</translation>
    </message>
    <message>
        <source>Secondary Supports</source>
        <translation>辅助支撑</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>全部移除</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>应用</translation>
    </message>
</context>
<context>
    <name>FactorySetting</name>
    <message>
        <source>%1 to %2</source>
        <translation>%1 至 %2</translation>
    </message>
    <message>
        <source>No Printer Error</source>
        <translation>未找到打印机</translation>
    </message>
    <message>
        <source> The printer </source>
        <translation> 打印机 </translation>
    </message>
    <message>
        <source> could not be detected.</source>
        <translation> 未能检测到。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>LED POWER CAL</source>
        <translation>LED 功率校准</translation>
    </message>
    <message>
        <source>POWER</source>
        <translation>功率</translation>
    </message>
    <message>
        <source>CAL</source>
        <translation>校准值</translation>
    </message>
    <message>
        <source>SET POWER </source>
        <translation>设置功率 </translation>
    </message>
    <message>
        <source>SET CAL</source>
        <translation>设置校准值</translation>
    </message>
    <message>
        <source>Calibrate</source>
        <translation>校准</translation>
    </message>
    <message>
        <source>LED ON</source>
        <translation>LED 开</translation>
    </message>
    <message>
        <source>LED OFF</source>
        <translation>LED 关</translation>
    </message>
    <message>
        <source>Calibration of Resin Level Sensor</source>
        <translation>树脂液位传感器校准</translation>
    </message>
    <message>
        <source>Empty</source>
        <translation>空</translation>
    </message>
    <message>
        <source>Low Threshold</source>
        <translation>低阈值</translation>
    </message>
    <message>
        <source>High Threshold</source>
        <translation>高阈值</translation>
    </message>
    <message>
        <source>Tank Reading</source>
        <translation>树脂槽读数</translation>
    </message>
    <message>
        <source>Calibration Tank Level</source>
        <translation>树脂槽液位校准</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>Cal</source>
        <translation>校准</translation>
    </message>
    <message>
        <source>Bottle Reading</source>
        <translation>树脂瓶读数</translation>
    </message>
    <message>
        <source>Calibration Bottle Reading</source>
        <translation>树脂瓶读数校准</translation>
    </message>
    <message>
        <source>Printer Information</source>
        <translation>打印机信息</translation>
    </message>
    <message>
        <source>S/N</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>SSID</source>
        <translation>SSID</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>URL</source>
        <translation>网址</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>Firmware Version</source>
        <translation>固件版本</translation>
    </message>
    <message>
        <source>Resin Pump Test</source>
        <translation>树脂泵测试</translation>
    </message>
    <message>
        <source>CW</source>
        <translation>顺时针</translation>
    </message>
    <message>
        <source>CCW</source>
        <translation>逆时针</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Z-axis Test</source>
        <translation>Z轴测试</translation>
    </message>
    <message>
        <source>Z-axis  Down</source>
        <translation>Z轴  下降</translation>
    </message>
    <message>
        <source>Z-axis  Up</source>
        <translation>Z轴  上升</translation>
    </message>
    <message>
        <source>Senser  Test</source>
        <translation>传感器  测试</translation>
    </message>
    <message>
        <source>RFID</source>
        <translation>RFID</translation>
    </message>
    <message>
        <source>Top Limit</source>
        <translation>上限位</translation>
    </message>
    <message>
        <source>LED Temp</source>
        <translation>LED 温度</translation>
    </message>
    <message>
        <source>CPU Temp</source>
        <translation>CPU 温度</translation>
    </message>
    <message>
        <source>Cover</source>
        <translation>盖子</translation>
    </message>
    <message>
        <source>Soft reset</source>
        <translation>软复位</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Cooling Pump Test</source>
        <translation>冷却泵测试</translation>
    </message>
    <message>
        <source>Pump On</source>
        <translation>泵开</translation>
    </message>
    <message>
        <source>Pump Stop</source>
        <translation>泵停</translation>
    </message>
    <message>
        <source>Fan Test</source>
        <translation>风扇测试</translation>
    </message>
    <message>
        <source>Fan On</source>
        <translation>风扇开</translation>
    </message>
    <message>
        <source>Fan  Low Speed</source>
        <translation>风扇  低速</translation>
    </message>
    <message>
        <source>Other Test</source>
        <translation>其他测试</translation>
    </message>
    <message>
        <source>Front Button Test</source>
        <translation>前按钮测试</translation>
    </message>
    <message>
        <source>Camera  Test</source>
        <translation>摄像头  测试</translation>
    </message>
    <message>
        <source>Activate Remote Monitoring</source>
        <translation>启用远程监控</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Power can not be zero or empty.</source>
        <translation>功率不能为零或空。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Value is empty,please click Read Button to acquire reading.</source>
        <translation>数值为空，请点击读取按钮获取读数。</translation>
    </message>
    <message>
        <source>Value is invalid,Please click Read Button to re-acquire.</source>
        <translation>数值无效，请点击读取按钮重新获取。</translation>
    </message>
    <message>
        <source>High Threshold must be greater than Low Threshold.</source>
        <translation>高阈值必须大于低阈值。</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>开</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Executed successfully.</source>
        <translation>执行成功。</translation>
    </message>
    <message>
        <source>Failed to test camera, please try again.</source>
        <translation>摄像头测试失败，请重试。</translation>
    </message>
    <message>
        <source>Failed to calibrate level, please try again.</source>
        <translation>液位校准失败，请重试。</translation>
    </message>
    <message>
        <source>S/N is NULL, please try again.</source>
        <translation>序列号为空，请重试。</translation>
    </message>
    <message>
        <source>Network Error</source>
        <translation>网络错误</translation>
    </message>
    <message>
        <source>Failed to connect to KIVO server, please check the network and try again later.</source>
        <translation>无法连接 KIVO 服务器，请检查网络后稍后再试。</translation>
    </message>
    <message>
        <source>S/N is empty, please re-entry.</source>
        <translation>序列号为空，请重新输入。</translation>
    </message>
    <message>
        <source>The length of S/N must be equal to 32 characters, please re-entry.</source>
        <translation>序列号长度必须为 32 个字符，请重新输入。</translation>
    </message>
    <message>
        <source>Reset S/N</source>
        <translation>重置序列号</translation>
    </message>
    <message>
        <source>Are you sure to reset printer&apos;s S/N ?</source>
        <translation>确定要重置打印机的序列号吗？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Printer&apos;s S/N reset successfully.</source>
        <translation>打印机序列号重置成功。</translation>
    </message>
    <message>
        <source>Register Error</source>
        <translation>注册错误</translation>
    </message>
    <message>
        <source>S/N is NULL,please click Read Button to acquire it</source>
        <translation>序列号为空，请点击读取按钮获取</translation>
    </message>
    <message>
        <source>Failed to connect to the server. Please check your network connection and try again later.</source>
        <translation>无法连接服务器。请检查网络连接后稍后再试。</translation>
    </message>
</context>
<context>
    <name>FixedIPWidget</name>
    <message>
        <source>Obtain an IP address automatically</source>
        <translation>自动获得 IP 地址</translation>
    </message>
    <message>
        <source>Use the following IP address</source>
        <translation>使用下面的 IP 地址</translation>
    </message>
    <message>
        <source>*Invalid</source>
        <translation>*无效</translation>
    </message>
    <message>
        <source>  IP address:</source>
        <translation>  IP 地址：</translation>
    </message>
    <message>
        <source>  Subnet mask:</source>
        <translation>  子网掩码：</translation>
    </message>
    <message>
        <source>  Default Gateway:</source>
        <translation>  默认网关：</translation>
    </message>
    <message>
        <source>  Preferred DNS Server:</source>
        <translation>  首选 DNS 服务器：</translation>
    </message>
    <message>
        <source>  Alternate DNS Server:</source>
        <translation>  备用 DNS 服务器：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>The combination of IP address and subnet mask is invalid. Please enter a valid combination of IP address and subnet mask.</source>
        <translation>IP 地址与子网掩码的组合无效，请输入有效的 IP 地址和子网掩码组合。</translation>
    </message>
</context>
<context>
    <name>GeneralSupportUI</name>
    <message>
        <source>Supports</source>
        <translation>支撑</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>生成</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>5mm Recommended</source>
        <translation>建议 5mm</translation>
    </message>
    <message>
        <source>Lift Height:</source>
        <translation>抬升高度:</translation>
    </message>
    <message>
        <source>Spacing:</source>
        <translation>间距:</translation>
    </message>
    <message>
        <source>Diameter:</source>
        <translation>直径:</translation>
    </message>
    <message>
        <source>Head Length:</source>
        <translation>头部长度:</translation>
    </message>
    <message>
        <source>TouchPoint Size:</source>
        <translation>触点大小:</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>内部</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>连接</translation>
    </message>
    <message>
        <source>           ADVANCED</source>
        <translation>           高级</translation>
    </message>
    <message>
        <source>Collision Detect:</source>
        <translation>碰撞检测:</translation>
    </message>
    <message>
        <source>Pattern:</source>
        <translation>样式:</translation>
    </message>
    <message>
        <source>Shape:</source>
        <translation>形状:</translation>
    </message>
    <message>
        <source>Head Type:</source>
        <translation>头部类型:</translation>
    </message>
    <message>
        <source>Base Type:</source>
        <translation>底座类型:</translation>
    </message>
    <message>
        <source>Base Thickness:</source>
        <translation>底座厚度:</translation>
    </message>
    <message>
        <source>Title Angle:</source>
        <translation>倾斜角度:</translation>
    </message>
</context>
<context>
    <name>HellowDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>What&apos;s New?</source>
        <translation>新功能</translation>
    </message>
    <message>
        <source>The segment of slices change to be colorful</source>
        <translation>切片分段改为彩色显示</translation>
    </message>
    <message>
        <source>Added the function of Edge Flickering in slice</source>
        <translation>切片新增边缘闪烁功能</translation>
    </message>
    <message>
        <source>Optimized the liquid level calibration process of the first generation printer</source>
        <translation>优化第一代打印机的液位校准流程</translation>
    </message>
    <message>
        <source>Show and hide the  Manipulators </source>
        <translation>显示和隐藏操纵器</translation>
    </message>
    <message>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Calibri&apos;; font-size:13pt; font-weight:600; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;1. Update slice parameters of Morvo C &lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;1) Added the new function of Edge Flickering.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;2) The motor speed is locked to &amp;quot;LOW&amp;quot;.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;2. Optimize supports editing &lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;1) The prompt line is no longer hidden by translucent supports.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;2) Re-edited supports of a .kivo project no longer hide the model.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;3. Optimize print management logic &lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;1) The printer list shows every printer model on the network, not only the selected type.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;2) Choosing a printer in the list changes the 3D view to match it.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;4. Update the Resin List on slice view &lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Calibri&apos;; font-size:13pt; font-weight:600; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;1. 更新 Morvo C 的切片参数 &lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;1) 新增边缘闪烁功能。&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;2) 电机速度锁定为“LOW”。&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;2. 优化支撑编辑 &lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;1) 提示线不再被半透明的支撑遮挡。&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;2) 重新编辑 .kivo 项目的支撑时不再遮挡模型。&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;3. 优化打印管理逻辑 &lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;1) 打印机列表显示网络上的所有打印机型号，而不仅是所选类型。&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;2) 在列表中选择打印机时，3D 视图随之切换。&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:12px; margin-bottom:12px;&quot;&gt;&lt;span style=&quot; font-size:14pt; font-weight:400;&quot;&gt;4. 更新切片视图中的树脂列表 &lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>VERSION 2.4.0 NOTES
FEATURES AND IMPROVEMENTS</source>
        <translation>2.4.0 版本说明
新功能与改进</translation>
    </message>
</context>
<context>
    <name>ImgShowUI</name>
    <message>
        <source>Cover</source>
        <translation>封面</translation>
    </message>
    <message>
        <source>Set as Cover</source>
        <translation>设为封面</translation>
    </message>
</context>
<context>
    <name>KeyboardDialog</name>
    <message>
        <source>Project File</source>
        <translation>项目文件</translation>
    </message>
    <message>
        <source>Models</source>
        <translation>模型</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>新建项目</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Add Model</source>
        <translation>添加模型</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>保存项目</translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <translation>Ctrl+A</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>全选</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>Operation</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Ctrl+Shift+A</source>
        <translation>Ctrl+Shift+A</translation>
    </message>
    <message>
        <source>Deselect All</source>
        <translation>取消全选</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>尺寸</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Ctrl+D</source>
        <translation>Ctrl+D</translation>
    </message>
    <message>
        <source>Duplicate Selected</source>
        <translation>复制所选</translation>
    </message>
    <message>
        <source>G</source>
        <translation>G</translation>
    </message>
    <message>
        <source>Supports</source>
        <translation>支撑</translation>
    </message>
    <message>
        <source>Ctrl+Z</source>
        <translation>Ctrl+Z</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Delete Selected</source>
        <translation>删除所选</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>Slice</source>
        <translation>切片</translation>
    </message>
    <message>
        <source>Ctrl+Y</source>
        <translation>Ctrl+Y</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>U</source>
        <translation>U</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>上传</translation>
    </message>
    <message>
        <source>P</source>
        <translation>P</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>打印机</translation>
    </message>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>键盘快捷键</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>KivoAdvancedSettingDlg</name>
    <message>
        <source>Advanced Settings</source>
        <translation>高级设置</translation>
    </message>
    <message>
        <source>Wall Thickness of Hollowing</source>
        <translation>抽壳壁厚</translation>
    </message>
    <message>
        <source>Triangular</source>
        <translation>三角形</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>网格</translation>
    </message>
    <message>
        <source>Hexagon</source>
        <translation>六边形</translation>
    </message>
    <message>
        <source>Generate Reports</source>
        <translation>生成报告</translation>
    </message>
    <message>
        <source>Show Manipulators</source>
        <translation>显示操纵器</translation>
    </message>
    <message>
        <source>Change the Reports Folder</source>
        <translation>更改报告文件夹</translation>
    </message>
    <message>
        <source>Refer to the help of offset settings</source>
        <translation>查看偏移设置的帮助</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Fill Style</source>
        <translation>填充样式</translation>
    </message>
    <message>
        <source>Offset X</source>
        <translation>X 偏移</translation>
    </message>
    <message>
        <source>Offset Y</source>
        <translation>Y 偏移</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>%1 to %2 mm</source>
        <translation>%1 至 %2 mm</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 至 %2</translation>
    </message>
</context>
<context>
    <name>KivoAlertClearDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Please check and make sure the resin tank is clean and in good condition before printing.</source>
        <translation>打印前请检查并确保树脂槽清洁且完好。</translation>
    </message>
    <message>
        <source>Cancel Job</source>
        <translation>取消任务</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续</translation>
    </message>
</context>
<context>
    <name>KivoCalBottleDialog</name>
    <message>
        <source>Calibration of Bottle Resin Level Sensor</source>
        <translation>料瓶液位传感器校准</translation>
    </message>
    <message>
        <source>Resin bottle empty liquid level calibration</source>
        <translation>料瓶空液位校准</translation>
    </message>
    <message>
        <source> 1. Install the resin bottle
 2. Click the &apos;Read&apos; button to read the liquid level information
 3. Click the &apos;Calibrate&apos; button to set the current level value as the &apos;empty&apos; level</source>
        <translation> 1. 安装料瓶
 2. 点击“读取”按钮读取液位信息
 3. 点击“校准”按钮将当前液位值设为“空”液位</translation>
    </message>
    <message>
        <source>Bottle Reading</source>
        <translation>料瓶读数</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>Calibration Bottle Level</source>
        <translation>校准料瓶液位</translation>
    </message>
    <message>
        <source>Calibrate</source>
        <translation>校准</translation>
    </message>
    <message>
        <source>Bottle Level(Low)</source>
        <translation>料瓶液位(低)</translation>
    </message>
    <message>
        <source>Bottle Level(High)</source>
        <translation>料瓶液位(高)</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>上一步</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Value is empty,please click Read Button to acquire reading.</source>
        <translation>数值为空，请点击读取按钮获取读数。</translation>
    </message>
</context>
<context>
    <name>KivoCalPoolDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Calibration of Tank Resin Level Sensor</source>
        <translation>料槽液位传感器校准</translation>
    </message>
    <message>
        <source>Tank Reading</source>
        <translation>料槽读数</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>Calibration Tank Level</source>
        <translation>校准料槽液位</translation>
    </message>
    <message>
        <source>Calibrate</source>
        <translation>校准</translation>
    </message>
    <message>
        <source>Tank Level(Low Threshold)</source>
        <translation>料槽液位(低阈值)</translation>
    </message>
    <message>
        <source>Tank Level(High Threshold)</source>
        <translation>料槽液位(高阈值)</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>注胶</translation>
    </message>
    <message>
        <source>Redraw</source>
        <translation>回抽</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>上一步</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一步</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Resin Tank empty liquid level calibration</source>
        <translation>料槽空液位校准</translation>
    </message>
    <message>
        <source> 1. Install resin tank on a printer
 2. Install the liquid level sensor
 3. Click &apos;Read&apos; button to obtain the liquid level
 4. Click &apos;Calibrate&apos; button to set the current level value as &apos;empty&apos; level</source>
        <translation> 1. 在打印机上安装料槽
 2. 安装液位传感器
 3. 点击“读取”按钮获取液位
 4. 点击“校准”按钮将当前液位值设为“空”液位</translation>
    </message>
    <message>
        <source>Resin tank low / high level calibration</source>
        <translation>料槽低/高液位校准</translation>
    </message>
    <message>
        <source> 1. Add 3mm height resin into the resin tank. Install the liquid level sensor. Click the &apos;Read&apos; button 
 2. Add 9 mm height resin into the resin tank. Install the liquid level sensor. Click the &apos;Read&apos; button 
 3. Click the &apos;Calibrate&apos; button to set the minimum and maximum liquid level of the resin tank</source>
        <translation> 1. 向料槽加入3mm高的树脂，安装液位传感器，点击“读取”按钮 
 2. 向料槽加入9mm高的树脂，安装液位传感器，点击“读取”按钮 
 3. 点击“校准”按钮设置料槽的最低和最高液位</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Value is empty,please click Read Button to acquire reading.</source>
        <translation>数值为空，请点击读取按钮获取读数。</translation>
    </message>
    <message>
        <source>Value is invalid,Please click Read Button to re-acquire.</source>
        <translation>数值无效，请点击读取按钮重新获取。</translation>
    </message>
    <message>
        <source>High Threshold must be greater than Low Threshold</source>
        <translation>高阈值必须大于低阈值</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
</context>
<context>
    <name>KivoCircleWid</name>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>继续打印</translation>
    </message>
    <message>
        <source>Reminder: It is NOT recommended to use the PAUSE function unless you have to. Pause printing may leave traces on the surface of the model or even cause a print failure.</source>
        <translation>提示：除非必要，不建议使用暂停功能。暂停打印可能会在模型表面留下痕迹，甚至导致打印失败。</translation>
    </message>
</context>
<context>
    <name>KivoColorSlider</name>
    <message>
        <source>%1 to %2</source>
        <translation>%1 至 %2</translation>
    </message>
</context>
<context>
    <name>KivoCreateSupports</name>
    <message>
        <source>Generating Supports: </source>
        <translation>正在生成支撑：</translation>
    </message>
    <message>
        <source>Supports cannot be generated: there is no OpenGL context.</source>
        <translation>无法生成支撑：没有 OpenGL 上下文。</translation>
    </message>
    <message>
        <source>Supports cannot be generated: there is no off-screen surface.</source>
        <translation>无法生成支撑：没有离屏绘制表面。</translation>
    </message>
    <message>
        <source>Supports cannot be generated: the OpenGL context cannot be made current.</source>
        <translation>无法生成支撑：无法激活 OpenGL 上下文。</translation>
    </message>
</context>
<context>
    <name>KivoDeviceInformationBar</name>
    <message>
        <source>Message</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>List LAN Printers</source>
        <translation>搜索局域网打印机</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>No new %1 found. The list already shows every printer found.</source>
        <translation>未找到新的 %1。列表已显示找到的所有打印机。</translation>
    </message>
    <message>
        <source>No %1 found, please connect your printer via usb or LAN.</source>
        <translation>未找到 %1，请通过 USB 或局域网连接打印机。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>No idle %1 found. Please check your printer or try again later.</source>
        <translation>未找到空闲的 %1。请检查打印机或稍后再试。</translation>
    </message>
    <message>
        <source>Printer detected does not match the selected type!</source>
        <translation>检测到的打印机与所选型号不符！</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>上一页</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一页</translation>
    </message>
</context>
<context>
    <name>KivoDialog</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
</context>
<context>
    <name>KivoExportSlice</name>
    <message>
        <source>Failed to create folder:</source>
        <translation>创建文件夹失败：</translation>
    </message>
    <message>
        <source>Faile to write file:</source>
        <translation>写入文件失败：</translation>
    </message>
    <message>
        <source>The layer image %1 could not be written.</source>
        <translation>无法写入层图像 %1。</translation>
    </message>
    <message>
        <source>The job package %1 could not be created.</source>
        <translation>无法创建任务包 %1。</translation>
    </message>
    <message>
        <source>The export folder %1 does not exist.</source>
        <translation>导出文件夹 %1 不存在。</translation>
    </message>
    <message>
        <source>The file %1 could not be read.</source>
        <translation>无法读取文件 %1。</translation>
    </message>
    <message>
        <source>The job package %1 could not be written.</source>
        <translation>无法写入任务包 %1。</translation>
    </message>
</context>
<context>
    <name>KivoFontWidget</name>
    <message>
        <source>Font Type:</source>
        <translation>字体类型：</translation>
    </message>
    <message>
        <source>Thickness:</source>
        <translation>厚度：</translation>
    </message>
    <message>
        <source>Depth:</source>
        <translation>深度：</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>大小：</translation>
    </message>
    <message>
        <source>Content:</source>
        <translation>内容：</translation>
    </message>
    <message>
        <source>Arial</source>
        <translation>Arial</translation>
    </message>
    <message>
        <source>italic</source>
        <translation>斜体</translation>
    </message>
    <message>
        <source>bold</source>
        <translation>粗体</translation>
    </message>
    <message>
        <source>Delete Mode</source>
        <translation>删除模式</translation>
    </message>
</context>
<context>
    <name>KivoInstanceRegistry</name>
    <message>
        <source>, and %1 more</source>
        <translation>，另有 %1 个</translation>
    </message>
</context>
<context>
    <name>KivoJobPackageOutput</name>
    <message>
        <source>No job key is configured. In the settings file %1, set Slice/JobPrivateKeyFile to the full path of a file that holds the printer&apos;s %2-bit RSA private key as PEM text (PKCS#8 or PKCS#1), then slice again.</source>
        <translation>未配置任务密钥。请在设置文件 %1 中将 Slice/JobPrivateKeyFile 设为一个文件的完整路径，该文件以 PEM 文本（PKCS#8 或 PKCS#1）保存打印机的 %2 位 RSA 私钥，然后重新切片。</translation>
    </message>
    <message>
        <source>Faile to write file:</source>
        <translation>写入文件失败：</translation>
    </message>
    <message>
        <source>The G-code command &quot;%1&quot; cannot be encoded: it is longer than %2 bytes.</source>
        <translation>无法编码 G 代码命令“%1”：其长度超过 %2 字节。</translation>
    </message>
    <message>
        <source>The job package was not prepared.</source>
        <translation>任务包尚未准备。</translation>
    </message>
    <message>
        <source>Exporting Slice: </source>
        <translation>正在导出切片：</translation>
    </message>
    <message>
        <source>The job was cancelled.</source>
        <translation>任务已取消。</translation>
    </message>
    <message>
        <source>%1 layer images could not be written into %2.</source>
        <translation>有 %1 张层图像无法写入 %2。</translation>
    </message>
    <message>
        <source>Layer %1: the G-code line &quot;%2&quot; holds arithmetic that gives no number.</source>
        <translation>第 %1 层：G 代码行 &quot;%2&quot; 中的算式无法得出数值。</translation>
    </message>
</context>
<context>
    <name>KivoLayerFileWriter</name>
    <message>
        <source>The LED power %1 does not fit the job file (at most %2).</source>
        <translation>LED 功率 %1 超出切片文件范围（最大 %2）。</translation>
    </message>
    <message>
        <source>The %1 %2 does not fit the job file (stored as %3, allowed 0 to 255).</source>
        <translation>%1 %2 超出切片文件范围（存储值 %3，允许 0 到 255）。</translation>
    </message>
    <message>
        <source>exposure</source>
        <translation>曝光时间</translation>
    </message>
    <message>
        <source>cooldown</source>
        <translation>等待时间</translation>
    </message>
    <message>
        <source>The layer thickness %1 mm does not fit the job file.</source>
        <translation>层厚 %1 mm 超出任务文件范围。</translation>
    </message>
    <message>
        <source>motor speed</source>
        <translation>电机速度</translation>
    </message>
    <message>
        <source>lift height</source>
        <translation>抬升高度</translation>
    </message>
    <message>
        <source>slice scale</source>
        <translation>切片比例</translation>
    </message>
    <message>
        <source>flicker value</source>
        <translation>闪烁值</translation>
    </message>
    <message>
        <source>flicker ratio</source>
        <translation>闪烁比例</translation>
    </message>
    <message>
        <source>A layer holds more contour points than the job file can take.</source>
        <translation>某一层的轮廓点超出任务文件可容纳的数量。</translation>
    </message>
    <message>
        <source>A contour point lies outside what the job file can hold.</source>
        <translation>有轮廓点超出任务文件可容纳的范围。</translation>
    </message>
</context>
<context>
    <name>KivoLayout</name>
    <message>
        <source>%1 lost faces that could not be cut into triangles: %2; the model has holes there.</source>
        <translation>%1 丢失了无法切分为三角形的面：%2；模型在这些位置有孔洞。</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>上传</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Slice</source>
        <translation>切片</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Export STL</source>
        <translation>导出 STL</translation>
    </message>
    <message>
        <source>Select the models to export.</source>
        <translation>请选择要导出的模型。</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>All (*.stl *.obj *.3mf *.amf *.kivo);;STL Files (*.stl);;OBJ Files (*.obj);;3MF Files (*.3mf);;AMF Files (*.amf);;Kivo Project (*.kivo)</source>
        <translation>全部 (*.stl *.obj *.3mf *.amf *.kivo);;STL 文件 (*.stl);;OBJ 文件 (*.obj);;3MF 文件 (*.3mf);;AMF 文件 (*.amf);;Kivo 项目 (*.kivo)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Cannot open multiple Project files at the same time.</source>
        <translation>不能同时打开多个项目文件。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Kivo desktop is busy, try again later.</source>
        <translation>Kivo 桌面正忙，请稍后再试。</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Defective Model</source>
        <translation>缺陷模型</translation>
    </message>
    <message>
        <source>Repair</source>
        <translation>修复</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>忽略</translation>
    </message>
    <message>
        <source>File Error</source>
        <translation>文件错误</translation>
    </message>
    <message>
        <source>File is corrupt and cannot be opened.</source>
        <translation>文件已损坏，无法打开。</translation>
    </message>
    <message>
        <source>The model appears very small and maybe it is in inches.Would you like to scale it form inches to millimeters?</source>
        <translation>模型看起来非常小，可能以英寸为单位。是否将其从英寸缩放为毫米？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>The model is too big, would you like to shrink it to fit in the printing area?</source>
        <translation>模型太大，是否缩小以适合打印区域？</translation>
    </message>
    <message>
        <source>The model could not be fully repaired. Please check slice layers before printing. </source>
        <translation>模型无法完全修复。打印前请检查切片层。</translation>
    </message>
    <message>
        <source>New Project</source>
        <translation>新建项目</translation>
    </message>
    <message>
        <source>Would you like to save current project?</source>
        <translation>是否保存当前项目？</translation>
    </message>
    <message>
        <source>Kivo Project (*.kivo)</source>
        <translation>Kivo 项目 (*.kivo)</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>另存为</translation>
    </message>
    <message>
        <source>The project could not be saved.</source>
        <translation>无法保存项目。</translation>
    </message>
    <message>
        <source>Generate Supports</source>
        <translation>生成支撑</translation>
    </message>
    <message>
        <source>Auto Arrange :</source>
        <translation>自动排列 :</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>保存项目</translation>
    </message>
    <message>
        <source>Save Project as</source>
        <translation>项目另存为</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Model List</source>
        <translation>模型列表</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>X 镜像</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Y 镜像</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Z 镜像</translation>
    </message>
    <message>
        <source>To Platform</source>
        <translation>放到平台</translation>
    </message>
    <message>
        <source>Centered</source>
        <translation>居中</translation>
    </message>
    <message>
        <source>One Click Print</source>
        <translation>一键打印</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>旋转</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>尺寸</translation>
    </message>
    <message>
        <source>Supports</source>
        <translation>支撑</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>字体</translation>
    </message>
    <message>
        <source>Slice not found, please slice a model first.</source>
        <translation>未找到切片，请先切片模型。</translation>
    </message>
    <message>
        <source>Double Click to Add More Interface</source>
        <translation>双击以添加更多分界面</translation>
    </message>
    <message>
        <source>Printer type changed to %1, the type of the printer shown.</source>
        <translation>打印机类型已切换为 %1，即当前显示的打印机的类型。</translation>
    </message>
    <message>
        <source>Slice the scene again to print on it.</source>
        <translation>请重新切片后再在该打印机上打印。</translation>
    </message>
    <message>
        <source>Supports cannot be generated: no OpenGL context could be created for the generation.</source>
        <translation>无法生成支撑：无法为生成创建 OpenGL 上下文。</translation>
    </message>
    <message>
        <source>Support generation failed</source>
        <translation>支撑生成失败</translation>
    </message>
    <message>
        <source>Supports cannot be generated: the generation&apos;s OpenGL context could not be made current.</source>
        <translation>无法生成支撑：无法激活生成所用的 OpenGL 上下文。</translation>
    </message>
    <message>
        <source>Slicing failed</source>
        <translation>切片失败</translation>
    </message>
    <message>
        <source>There is no model on the plate to slice.</source>
        <translation>平台上没有可切片的模型。</translation>
    </message>
    <message>
        <source>The slicing job failed (code %1).</source>
        <translation>切片任务失败（代码 %1）。</translation>
    </message>
    <message>
        <source> cannot be read.</source>
        <translation> 无法读取。</translation>
    </message>
    <message>
        <source>%1 is not closed: it has holes.

Repair closes them now with the built-in auto-repair.

Ignore keeps the holes. Slicing then closes a hole only where its edges pair up unambiguously; where they do not, it will refuse the model and name the layer height.</source>
        <translation>%1 不是封闭的：它有孔洞。

修复：现在用内置自动修复将其封闭。

忽略：保留孔洞。切片时只封闭边缘能明确配对的孔洞；无法明确配对时，将拒绝该模型并指出所在的层高。</translation>
    </message>
    <message>
        <source>%1 with a corner that names no vertex of the file</source>
        <translation>%1 个面的某个角点不对应文件中的任何顶点</translation>
    </message>
    <message>
        <source>%1 with fewer than three corners</source>
        <translation>%1 个面少于三个角点</translation>
    </message>
    <message>
        <source>%1 that cross or touch themselves</source>
        <translation>%1 个面自相交或自相接触</translation>
    </message>
</context>
<context>
    <name>KivoLoadingBar</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>KivoLog::LogManager</name>
    <message>
        <source>[%1][%2][%3][%4]</source>
        <translation>[%1][%2][%3][%4]</translation>
    </message>
</context>
<context>
    <name>KivoLogManager</name>
    <message>
        <source>The print log %1 cannot store prints (%2). They are kept and written once it can be written again.</source>
        <translation>打印日志 %1 无法保存打印记录（%2）。记录会被保留，待日志可以写入时再写入。</translation>
    </message>
    <message>
        <source>Task Name</source>
        <translation>任务名称</translation>
    </message>
    <message>
        <source>Model Size</source>
        <translation>模型尺寸</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>开始时间</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Resin Type</source>
        <translation>树脂类型</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>层数</translation>
    </message>
    <message>
        <source>Completed Layers</source>
        <translation>已完成层数</translation>
    </message>
    <message>
        <source>Volume(mL)</source>
        <translation>体积(mL)</translation>
    </message>
    <message>
        <source>Consumption(mL)</source>
        <translation>消耗(mL)</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Printed</source>
        <translation>已打印</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>Print Log</source>
        <translation>打印日志</translation>
    </message>
    <message>
        <source>The print log %1 cannot be opened (%2). Prints are not recorded until it is repaired or removed.</source>
        <translation>无法打开打印日志 %1（%2）。在修复或删除它之前，打印不会被记录。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>KivoLogWidget</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>电子邮箱</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Remeber Me</source>
        <translation>记住我</translation>
    </message>
    <message>
        <source>Forgot Password?</source>
        <translation>忘记密码？</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>注册</translation>
    </message>
</context>
<context>
    <name>KivoLoginWin</name>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>电子邮箱</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Remember Me</source>
        <translation>记住我</translation>
    </message>
    <message>
        <source>Forgot Password?</source>
        <translation>忘记密码？</translation>
    </message>
    <message>
        <source>Sign in</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Sign up</source>
        <translation>注册</translation>
    </message>
    <message>
        <source>Please enter email or password.</source>
        <translation>请输入邮箱或密码。</translation>
    </message>
    <message>
        <source>Failed to connect to server.Please try again later.</source>
        <translation>无法连接服务器，请稍后再试。</translation>
    </message>
    <message>
        <source>Invalid email or password.</source>
        <translation>邮箱或密码无效。</translation>
    </message>
</context>
<context>
    <name>KivoMainWindow</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>The project has been changed. Do you want to save changes before closing? </source>
        <translation>项目已更改。关闭前是否保存更改？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>A new version is available. Would you like to update now?</source>
        <translation>有新版本可用。是否立即更新？</translation>
    </message>
    <message>
        <source>Download from: %1</source>
        <translation>下载地址：%1</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>Installation Error</source>
        <translation>安装错误</translation>
    </message>
    <message>
        <source>The application could not be installed because the installer file is damaged. Please download  a new installer file from </source>
        <translation>安装文件已损坏，无法安装应用程序。请从以下地址下载新的安装文件：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Please connect your printer with a USB cable and try again.</source>
        <translation>请用 USB 数据线连接打印机，然后重试。</translation>
    </message>
    <message>
        <source>Printer is busy. Please try again later.</source>
        <translation>打印机正忙，请稍后重试。</translation>
    </message>
    <message>
        <source>The project has been changed. Save it before starting a print from the command line.</source>
        <translation>项目已更改。请先保存项目，再从命令行开始打印。</translation>
    </message>
    <message>
        <source>The project has been changed. Discard the changes and start the print?</source>
        <translation>项目已更改。是否放弃更改并开始打印？</translation>
    </message>
</context>
<context>
    <name>KivoMessageBox</name>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
    <message>
        <source>Don&apos;t show this again</source>
        <translation>不再显示</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
</context>
<context>
    <name>KivoModelInfoRules</name>
    <message>
        <source>The price of model is 0.99 dollars at least!</source>
        <translation>模型价格至少为 0.99 美元！</translation>
    </message>
    <message>
        <source>Price is invalid!</source>
        <translation>价格无效！</translation>
    </message>
    <message>
        <source> is required</source>
        <translation> 为必填项</translation>
    </message>
    <message>
        <source> are required</source>
        <translation> 为必填项</translation>
    </message>
</context>
<context>
    <name>KivoModelLayout</name>
    <message>
        <source>Models placed beside the plate because they did not fit on it: %1.</source>
        <translation>因放不下而放在平台旁边的模型：%1。</translation>
    </message>
    <message>
        <source>Models left where they were because they could not be arranged: %1.</source>
        <translation>无法排列而保留在原位的模型：%1。</translation>
    </message>
</context>
<context>
    <name>KivoModelLoader</name>
    <message>
        <source>Loading: </source>
        <translation>正在加载：</translation>
    </message>
</context>
<context>
    <name>KivoModelManager</name>
    <message>
        <source>To Platform</source>
        <translation>放到平台</translation>
    </message>
    <message>
        <source>Centered</source>
        <translation>居中</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>X 镜像</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Y 镜像</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Z 镜像</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>KivoModelManagerList</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source> Model List</source>
        <translation> 模型列表</translation>
    </message>
</context>
<context>
    <name>KivoModelRepair</name>
    <message>
        <source>Repairing: </source>
        <translation>正在修复：</translation>
    </message>
</context>
<context>
    <name>KivoNumberFieldGuard</name>
    <message>
        <source>%1 to %2</source>
        <translation>%1 至 %2</translation>
    </message>
    <message>
        <source>Not taken: allowed are %1.</source>
        <translation>未采用：允许的范围为 %1。</translation>
    </message>
</context>
<context>
    <name>KivoOnePrintWid</name>
    <message>
        <source>Quick Print</source>
        <translation>快速打印</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>One Click Print</source>
        <translation>一键打印</translation>
    </message>
    <message>
        <source>Resin Type:</source>
        <translation>树脂类型：</translation>
    </message>
    <message>
        <source>Thickness:</source>
        <translation>层厚：</translation>
    </message>
    <message>
        <source>Cancle</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>KivoParseKcode</name>
    <message>
        <source>The job package&apos;s G-code is larger than %1 bytes.</source>
        <translation>任务包的 G 代码超过 %1 字节。</translation>
    </message>
    <message>
        <source>The job package&apos;s G-code has more than %1 lines.</source>
        <translation>任务包的 G 代码超过 %1 行。</translation>
    </message>
    <message>
        <source>A line of the job package&apos;s G-code is longer than %1 bytes.</source>
        <translation>任务包的 G 代码中有一行超过 %1 字节。</translation>
    </message>
    <message>
        <source>The job package&apos;s G-code cannot be read.</source>
        <translation>无法读取任务包的 G 代码。</translation>
    </message>
    <message>
        <source>The job package has more than %1 layers.</source>
        <translation>任务包超过 %1 层。</translation>
    </message>
</context>
<context>
    <name>KivoPositionWin</name>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>X: </source>
        <translation>X: </translation>
    </message>
    <message>
        <source>Y: </source>
        <translation>Y: </translation>
    </message>
    <message>
        <source>Z: </source>
        <translation>Z: </translation>
    </message>
    <message>
        <source>Spacing: </source>
        <translation>间距: </translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>To Platform</source>
        <translation>放到平台</translation>
    </message>
    <message>
        <source>Centered</source>
        <translation>居中</translation>
    </message>
    <message>
        <source>Duplicate</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Mirror X</source>
        <translation>X 镜像</translation>
    </message>
    <message>
        <source>Mirror Y</source>
        <translation>Y 镜像</translation>
    </message>
    <message>
        <source>Mirror Z</source>
        <translation>Z 镜像</translation>
    </message>
</context>
<context>
    <name>KivoPrepareUpload</name>
    <message>
        <source>Slice not found, please slice a model first</source>
        <translation>未找到切片，请先对模型切片</translation>
    </message>
    <message>
        <source>Kivo not found, please add a model first</source>
        <translation>未找到 Kivo 项目，请先添加模型</translation>
    </message>
</context>
<context>
    <name>KivoPrintLogShow</name>
    <message>
        <source>Print Log </source>
        <translation>打印日志 </translation>
    </message>
    <message>
        <source>Start Time:</source>
        <translation>开始时间:</translation>
    </message>
    <message>
        <source>End Time:</source>
        <translation>结束时间:</translation>
    </message>
    <message>
        <source>Resin Type:</source>
        <translation>树脂类型:</translation>
    </message>
    <message>
        <source>Status:</source>
        <translation>状态:</translation>
    </message>
    <message>
        <source>Total:</source>
        <translation>总数:</translation>
    </message>
    <message>
        <source>Print Time:</source>
        <translation>打印时间:</translation>
    </message>
    <message>
        <source>Layers:</source>
        <translation>层数:</translation>
    </message>
    <message>
        <source>Resin Consumption(mL):</source>
        <translation>树脂消耗(mL):</translation>
    </message>
</context>
<context>
    <name>KivoPrintProcessWid</name>
    <message>
        <source>The printer did not answer. Please check the connection and try again.</source>
        <translation>打印机没有响应。请检查连接后重试。</translation>
    </message>
    <message>
        <source>A print job is already on its way to this printer. Please wait for it to start.</source>
        <translation>已有打印任务正在发送到此打印机，请等待其开始。</translation>
    </message>
    <message>
        <source>Disconnected. Please search for the printer again.</source>
        <translation>已断开连接。请重新搜索打印机。</translation>
    </message>
    <message>
        <source>The print job could not be sent to the printer. Please check the connection and try again.</source>
        <translation>无法将打印任务发送到打印机。请检查连接后重试。</translation>
    </message>
    <message>
        <source>Print finished</source>
        <translation>打印完成</translation>
    </message>
    <message>
        <source>The print has finished.</source>
        <translation>打印已完成。</translation>
    </message>
    <message>
        <source>The printer refused to start the print job (answer %1). Please try again.</source>
        <translation>打印机拒绝开始打印任务（应答 %1）。请重试。</translation>
    </message>
    <message>
        <source>USB</source>
        <translation>USB</translation>
    </message>
    <message>
        <source>LAN</source>
        <translation>局域网</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>未连接</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Please enable logging for print on setting page..</source>
        <translation>请在设置页面启用打印日志..</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Your Printer&apos;s firmware version is lower than 3.14, please update firmware to the latest version in Printer Web Interface.</source>
        <translation>打印机固件版本低于 3.14，请在打印机网页界面中将固件更新到最新版本。</translation>
    </message>
    <message>
        <source>Slice not found. Please slice a model first.</source>
        <translation>未找到切片。请先对模型切片。</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>Printer is busy. Please select another printer or try again later.</source>
        <translation>打印机忙。请选择其他打印机或稍后再试。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Failed to rename this printer.</source>
        <translation>重命名打印机失败。</translation>
    </message>
    <message>
        <source>Success</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>Set Z-axis compensation successfully.</source>
        <translation>Z轴补偿设置成功。</translation>
    </message>
    <message>
        <source>Failed to set Z-axis compensation . Please restart the printer and try again.</source>
        <translation>设置Z轴补偿失败。请重启打印机后重试。</translation>
    </message>
    <message>
        <source>Remote Monitoring</source>
        <translation>远程监控</translation>
    </message>
    <message>
        <source>Failed to register the printer in IoT. Please check network connection or restart your printer and try again.</source>
        <translation>打印机注册到物联网失败。请检查网络连接或重启打印机后重试。</translation>
    </message>
    <message>
        <source>Registration successful.</source>
        <translation>注册成功。</translation>
    </message>
    <message>
        <source>Failed to  turn on/off remote monitoring.Please reset printer and try again later.</source>
        <translation>开启/关闭远程监控失败。请重置打印机后稍后重试。</translation>
    </message>
    <message>
        <source>Unfortunately the current version of Printer doesn&apos;t support this function.</source>
        <translation>很遗憾，当前版本的打印机不支持此功能。</translation>
    </message>
    <message>
        <source>The resin pump tube has been used for %1 hours. It is recommended to replace a new one and retime it on printer control panel.</source>
        <translation>树脂泵软管已使用 %1 小时。建议更换新软管并在打印机控制面板上重新计时。</translation>
    </message>
    <message>
        <source>The air pump has been used for %1 hours. It is recommended to replace a new one and retime it on printer control panel.</source>
        <translation>气泵已使用 %1 小时。建议更换新气泵并在打印机控制面板上重新计时。</translation>
    </message>
    <message>
        <source>No Resin Warning</source>
        <translation>树脂不足警告</translation>
    </message>
    <message>
        <source>Not enough resin in bottle. Please replace the bottle.</source>
        <translation>瓶中树脂不足。请更换树脂瓶。</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Full Screen Clean</source>
        <translation>全屏清洁</translation>
    </message>
    <message>
        <source>Are you sure to perform full LCD exposure for resin tank cleaning? Please DO NOT remove the resin tank during cleaning. Please remove the solidified film attached to the bottom of the resin tank manually after exposure.</source>
        <translation>确定要进行LCD全屏曝光以清洁树脂槽吗？清洁期间请勿取下树脂槽。曝光后请手动去除附着在树脂槽底部的固化膜。</translation>
    </message>
    <message>
        <source>Please set Exposure Time for Full Screen Clean.</source>
        <translation>请设置全屏清洁的曝光时间。</translation>
    </message>
    <message>
        <source>Exposure Time cannot be null or empty.</source>
        <translation>曝光时间不能为空。</translation>
    </message>
    <message>
        <source>Mixing</source>
        <translation>搅拌</translation>
    </message>
    <message>
        <source>Before mixing, make sure that the tray is clean and that there is no solid matter in the resin tank.</source>
        <translation>搅拌前请确保托盘清洁，且树脂槽中没有固体物质。</translation>
    </message>
    <message>
        <source>Please set Mix Time.</source>
        <translation>请设置搅拌时间。</translation>
    </message>
    <message>
        <source>Mix Time cannot be null or empty.</source>
        <translation>搅拌时间不能为空。</translation>
    </message>
    <message>
        <source>Screen Test</source>
        <translation>屏幕测试</translation>
    </message>
    <message>
        <source>Screen test, please remove the Build Platform and Resin Tank to continue.</source>
        <translation>屏幕测试，请取下成型平台和树脂槽后继续。</translation>
    </message>
    <message>
        <source>Z-Axis Calibration</source>
        <translation>Z轴校准</translation>
    </message>
    <message>
        <source>Are you sure to starting z axis calibration?</source>
        <translation>确定要开始Z轴校准吗？</translation>
    </message>
    <message>
        <source>Reset Z-Axis Zero Position</source>
        <translation>重置Z轴零点</translation>
    </message>
    <message>
        <source>Please push the build platform down manually to touch the LCD screen, then click &apos;Yes&apos; button to reset z axis zero&apos; position.</source>
        <translation>请手动将成型平台向下推至接触LCD屏幕，然后点击“是”按钮重置Z轴零点位置。</translation>
    </message>
    <message>
        <source>Printer name cannot be empty.</source>
        <translation>打印机名称不能为空。</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>就绪</translation>
    </message>
    <message>
        <source>Double click to update.</source>
        <translation>双击以更新。</translation>
    </message>
    <message>
        <source>Up To Date</source>
        <translation>已是最新</translation>
    </message>
    <message>
        <source>Upgrade Firmware</source>
        <translation>升级固件</translation>
    </message>
    <message>
        <source>A new firmware is available. We strongly recommend that you upgrade the device.</source>
        <translation>新固件可用。强烈建议您升级设备。</translation>
    </message>
    <message>
        <source>A new firmware v</source>
        <translation>新固件 v</translation>
    </message>
    <message>
        <source> is available. We strongly recommend that you upgrade the device.</source>
        <translation> 可用。强烈建议您升级设备。</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>View Release Notes</source>
        <translation>查看发布说明</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>信息</translation>
    </message>
    <message>
        <source>Upgrade complete. Please restart your printer.</source>
        <translation>升级完成。请重启打印机。</translation>
    </message>
    <message>
        <source>Firmware Upgrade Error</source>
        <translation>固件升级错误</translation>
    </message>
    <message>
        <source>Firmware file read error. Please try again later.</source>
        <translation>固件文件读取错误。请稍后再试。</translation>
    </message>
    <message>
        <source>Firmware upgrade unsuccessfully. It may result from incorrect image or error transmission. Please check the firmware version and try again.</source>
        <translation>固件升级失败。可能是固件映像不正确或传输出错。请检查固件版本后重试。</translation>
    </message>
    <message>
        <source>The scene was sliced for %1. Please slice it again for %2 to print on this printer.</source>
        <translation>该场景是为 %1 切片的。请为 %2 重新切片后再在此打印机上打印。</translation>
    </message>
    <message>
        <source>The print job file is missing or cannot be read. Please slice the model again.</source>
        <translation>打印任务文件缺失或无法读取。请重新切片模型。</translation>
    </message>
</context>
<context>
    <name>KivoPrintSettings</name>
    <message>
        <source>Printer Settings</source>
        <translation>打印机设置</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>打印机</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>KivoProgressBar</name>
    <message>
        <source>Ready</source>
        <translation>就绪</translation>
    </message>
</context>
<context>
    <name>KivoRSATools</name>
    <message>
        <source>The job key file %1 cannot be read.</source>
        <translation>无法读取任务密钥文件 %1。</translation>
    </message>
    <message>
        <source>The job key is not an RSA private key in PEM form.</source>
        <translation>任务密钥不是 PEM 格式的 RSA 私钥。</translation>
    </message>
    <message>
        <source>The job key is not an RSA public key in PEM form.</source>
        <translation>任务密钥不是 PEM 格式的 RSA 公钥。</translation>
    </message>
    <message>
        <source>The job key file %1 holds no RSA private key.</source>
        <translation>任务密钥文件 %1 中没有 RSA 私钥。</translation>
    </message>
    <message>
        <source>The job key file %1 holds no RSA public key.</source>
        <translation>任务密钥文件 %1 中没有 RSA 公钥。</translation>
    </message>
    <message>
        <source>The job key named by the setting %1 is a %2-bit RSA key; job packages need a %3-bit key.</source>
        <translation>设置 %1 指定的任务密钥是 %2 位 RSA 密钥；任务包需要 %3 位密钥。</translation>
    </message>
</context>
<context>
    <name>KivoReadControl</name>
    <message>
        <source> has a face of more than %1 corners.</source>
        <translation> 含有一个超过 %1 个角点的面。</translation>
    </message>
    <message>
        <source> has a line longer than %1 bytes.</source>
        <translation> 含有一行超过 %1 字节的文本。</translation>
    </message>
    <message>
        <source> cannot be read.</source>
        <translation> 无法读取。</translation>
    </message>
    <message>
        <source> cannot be opened.</source>
        <translation> 无法打开。</translation>
    </message>
    <message>
        <source> cannot be opened as a ZIP archive.</source>
        <translation> 无法作为 ZIP 压缩包打开。</translation>
    </message>
    <message>
        <source> has no usable triangle.</source>
        <translation> 不含可用的三角面。</translation>
    </message>
    <message>
        <source> is nested too deeply.</source>
        <translation> 嵌套层级过深。</translation>
    </message>
    <message>
        <source> is too large.</source>
        <translation> 过大。</translation>
    </message>
    <message>
        <source> refers to the undefined object %1.</source>
        <translation> 引用了未定义的对象 %1。</translation>
    </message>
    <message>
        <source> has a component that leads back to its own object %1.</source>
        <translation> 含有引用回其自身对象 %1 的组件。</translation>
    </message>
    <message>
        <source> declares a document type, which no mesh file holds.</source>
        <translation> 声明了文档类型，网格文件不应包含文档类型。</translation>
    </message>
    <message>
        <source> is an empty ZIP archive.</source>
        <translation> 是空的 ZIP 压缩包。</translation>
    </message>
    <message>
        <source> has no usable face.</source>
        <translation> 不含可用的面。</translation>
    </message>
    <message>
        <source> has a part that cannot be read: %1</source>
        <translation> 含有无法读取的部分：%1</translation>
    </message>
    <message>
        <source> is empty.</source>
        <translation> 是空文件。</translation>
    </message>
    <message>
        <source> is cut short: it ends before the triangles its header announces.</source>
        <translation> 不完整：文件在其头部声明的三角面之前就结束了。</translation>
    </message>
    <message>
        <source> is not an ASCII or binary STL file.</source>
        <translation> 不是 ASCII 或二进制 STL 文件。</translation>
    </message>
    <message>
        <source> ends inside a triangle.</source>
        <translation> 在三角面中间结束。</translation>
    </message>
    <message>
        <source> is not a model file this program reads.</source>
        <translation> 不是本程序可读取的模型文件。</translation>
    </message>
    <message>
        <source> is too large for the memory.</source>
        <translation> 过大，内存不足。</translation>
    </message>
    <message>
        <source> is too large: a part of it would unpack from %1 bytes to %2 bytes, more than the text of any model packs into that space.</source>
        <translation> 过大：其中一部分将从 %1 字节解压为 %2 字节，超过任何模型的文本在该空间中所能压缩的程度。</translation>
    </message>
    <message>
        <source> is too large: it holds %1 triangles, more than the %2 one model may have.</source>
        <translation> 过大：它包含 %1 个三角形，超过单个模型允许的 %2 个。</translation>
    </message>
    <message>
        <source> has no usable triangle: each of its %1 triangles has two corners at the same point.</source>
        <translation> 不含可用的三角面：其全部 %1 个三角面都有两个顶点重合。</translation>
    </message>
    <message>
        <source> is too large: %1 of its triangles remain once those with two corners at the same point are dropped, more than the %2 one model can hold.</source>
        <translation> 过大：去掉有两个顶点重合的三角面后仍有 %1 个三角面，超过单个模型所能容纳的 %2 个。</translation>
    </message>
</context>
<context>
    <name>KivoRegisterWin</name>
    <message>
        <source>Firstname</source>
        <translation>名</translation>
    </message>
    <message>
        <source>Lastname</source>
        <translation>姓</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>电子邮箱</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>KivoRemoteMonitorSwitch</name>
    <message>
        <source>NULL Error</source>
        <translation>空值错误</translation>
    </message>
    <message>
        <source>Printer&apos; s SN is Null or empty. Please reconnect your printer.</source>
        <translation>打印机序列号为空，请重新连接打印机。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Current firmware does not support remote monitoring. Please update firmware to the latest version.</source>
        <translation>当前固件不支持远程监控，请将固件更新到最新版本。</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Are you sure to register your printer to use remote monitoring?</source>
        <translation>确定要注册打印机以使用远程监控吗？</translation>
    </message>
    <message>
        <source>Register</source>
        <translation>注册</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Failed to obtain printer registration status. Please check printer connection and try again.</source>
        <translation>无法获取打印机注册状态，请检查打印机连接后重试。</translation>
    </message>
    <message>
        <source>ON</source>
        <translation>开</translation>
    </message>
    <message>
        <source>OFF</source>
        <translation>关</translation>
    </message>
</context>
<context>
    <name>KivoRepairTool</name>
    <message>
        <source>Repairing</source>
        <translation>正在修复</translation>
    </message>
</context>
<context>
    <name>KivoResetZAxizDlg</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Reset Z-Axis Zero Position</source>
        <translation>重置Z轴零点</translation>
    </message>
    <message>
        <source>1. Press the Platform down to the LCD screen to ensure a tight contact;
2. If the platform is adjustable, it is required to lock the platform and then manually adjust it; otherwise, It it&apos;s not adjustable, pls ignore this step;
3. Click the &quot;Yes&quot; button to complete z-axis calibration.</source>
        <translation>1. 将平台向下压至LCD屏幕，确保紧密接触；
2. 如果平台可调，需要锁定平台后再手动调节；如果平台不可调，请忽略此步骤；
3. 点击“是”按钮完成Z轴校准。</translation>
    </message>
    <message>
        <source>Platform：</source>
        <translation>平台：</translation>
    </message>
    <message>
        <source>Lock</source>
        <translation>锁定</translation>
    </message>
    <message>
        <source>Unlock</source>
        <translation>解锁</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No Printer Error</source>
        <translation>未找到打印机</translation>
    </message>
    <message>
        <source> The printer </source>
        <translation> 打印机 </translation>
    </message>
    <message>
        <source> could not be detected.</source>
        <translation> 未能检测到。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>KivoResinLevelDialog</name>
    <message>
        <source>Calibration of Resin Level Sensor</source>
        <translation>树脂液位传感器校准</translation>
    </message>
    <message>
        <source>Calibrate</source>
        <translation>校准</translation>
    </message>
    <message>
        <source>Calibration Tank Level</source>
        <translation>校准料槽液位</translation>
    </message>
    <message>
        <source>Calibration Bottle Level</source>
        <translation>校准料瓶液位</translation>
    </message>
    <message>
        <source>Resin Bottle Level</source>
        <translation>料瓶液位</translation>
    </message>
    <message>
        <source>Read</source>
        <translation>读取</translation>
    </message>
    <message>
        <source>Cal</source>
        <translation>校准</translation>
    </message>
    <message>
        <source>No Printer Error</source>
        <translation>未找到打印机</translation>
    </message>
    <message>
        <source> The printer </source>
        <translation> 打印机 </translation>
    </message>
    <message>
        <source> could not be detected.</source>
        <translation> 未能检测到。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>KivoRotation</name>
    <message>
        <source>Align Bottom Plane</source>
        <translation>底面对齐</translation>
    </message>
    <message>
        <source>Reset Rotation</source>
        <translation>重置旋转</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>旋转</translation>
    </message>
</context>
<context>
    <name>KivoSceneExporter</name>
    <message>
        <source>Saving: </source>
        <translation>正在保存：</translation>
    </message>
    <message>
        <source>Prepare: </source>
        <translation>正在准备：</translation>
    </message>
</context>
<context>
    <name>KivoSelfDefineResin</name>
    <message>
        <source>3rd Party Resin Settings</source>
        <translation>第三方树脂设置</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>删除</translation>
    </message>
</context>
<context>
    <name>KivoSizeSetWin</name>
    <message>
        <source>Size</source>
        <translation>尺寸</translation>
    </message>
    <message>
        <source>Scale: </source>
        <translation>比例: </translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation>等比缩放</translation>
    </message>
    <message>
        <source>Reset Scale</source>
        <translation>重置缩放</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>in</source>
        <translation>in</translation>
    </message>
    <message>
        <source>Units:</source>
        <translation>单位:</translation>
    </message>
    <message>
        <source>mixed</source>
        <translation>混合</translation>
    </message>
</context>
<context>
    <name>KivoSlc2Slice</name>
    <message>
        <source>Faile to write file:</source>
        <translation>写入文件失败：</translation>
    </message>
    <message>
        <source>The job file %1 could not be written.</source>
        <translation>无法写入任务文件 %1。</translation>
    </message>
    <message>
        <source>The G-code command &quot;%1&quot; cannot be encoded.</source>
        <translation>无法编码 G-code 命令“%1”。</translation>
    </message>
    <message>
        <source>The conversion failed: %1</source>
        <translation>转换失败：%1</translation>
    </message>
</context>
<context>
    <name>KivoSlcReader</name>
    <message>
        <source>The SLC file ends early: %1 at byte %2 needs %3 bytes, %4 are left.</source>
        <translation>SLC 文件提前结束：位于字节 %2 的%1需要 %3 字节，只剩 %4 字节。</translation>
    </message>
    <message>
        <source>The SLC file could not be read at byte %1.</source>
        <translation>无法在字节 %1 处读取 SLC 文件。</translation>
    </message>
    <message>
        <source>The SLC file holds an invalid number (%1) at byte %2.</source>
        <translation>SLC 文件在字节 %2 处含有无效数值（%1）。</translation>
    </message>
    <message>
        <source>The SLC file is not open for reading.</source>
        <translation>SLC 文件未以读取方式打开。</translation>
    </message>
    <message>
        <source>the header</source>
        <translation>文件头</translation>
    </message>
    <message>
        <source>the reserved area</source>
        <translation>保留区</translation>
    </message>
    <message>
        <source>the sampling table</source>
        <translation>采样表</translation>
    </message>
    <message>
        <source>a layer</source>
        <translation>层</translation>
    </message>
    <message>
        <source>The SLC layer at Z %1 announces %2 boundaries, more than the %3 bytes left can hold.</source>
        <translation>Z %1 处的 SLC 层声明了 %2 个轮廓，超出剩余 %3 字节所能容纳的数量。</translation>
    </message>
    <message>
        <source>a boundary</source>
        <translation>轮廓</translation>
    </message>
    <message>
        <source>An SLC boundary at Z %1 announces %2 vertices, more than the %3 bytes left can hold.</source>
        <translation>Z %1 处的 SLC 轮廓声明了 %2 个顶点，超出剩余 %3 字节所能容纳的数量。</translation>
    </message>
    <message>
        <source>The SLC file holds an invalid vertex at byte %1.</source>
        <translation>SLC 文件在字节 %1 处含有无效顶点。</translation>
    </message>
</context>
<context>
    <name>KivoSliceModelWidget</name>
    <message>
        <source>Slicing. Press Ctrl+Q to cancel it.</source>
        <translation>正在切片。按 Ctrl+Q 取消。</translation>
    </message>
    <message>
        <source>Slice</source>
        <translation>切片</translation>
    </message>
    <message>
        <source>Show Slices</source>
        <translation>查看切片</translation>
    </message>
    <message>
        <source>Print When Finished</source>
        <translation>完成后打印</translation>
    </message>
    <message>
        <source>Slices Warning</source>
        <translation>切片警告</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Estimated Time </source>
        <translation>预计时间 </translation>
    </message>
    <message>
        <source>Volume </source>
        <translation>体积 </translation>
    </message>
    <message>
        <source>Bottom layers: %1 (%2 asked)</source>
        <translation>底层数：%1（设定 %2）</translation>
    </message>
    <message>
        <source>Layers  </source>
        <translation>层数  </translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Not enough space on system partition.</source>
        <translation>系统分区空间不足。</translation>
    </message>
    <message>
        <source>Slice not found, please slice a model first.</source>
        <translation>未找到切片，请先对模型切片。</translation>
    </message>
    <message>
        <source>There is no slice at %1 mm,  and your print may fail.Please re-check your model,and try again.</source>
        <translation>在 %1 mm 处没有切片，打印可能失败。请检查模型后重试。</translation>
    </message>
</context>
<context>
    <name>KivoSlicePreferenceDialog</name>
    <message>
        <source>Thickness</source>
        <translation>层厚</translation>
    </message>
    <message>
        <source>Exposure Time</source>
        <translation>曝光时间</translation>
    </message>
    <message>
        <source>Cool Down Time</source>
        <translation>冷却时间</translation>
    </message>
    <message>
        <source>Shrink</source>
        <translation>收缩</translation>
    </message>
    <message>
        <source>LED Power</source>
        <translation>LED 功率</translation>
    </message>
    <message>
        <source>Motor Speed</source>
        <translation>电机速度</translation>
    </message>
    <message>
        <source>Rise Height</source>
        <translation>抬升高度</translation>
    </message>
    <message>
        <source>Infill</source>
        <translation>填充</translation>
    </message>
    <message>
        <source>Edge Flickering</source>
        <translation>边缘闪烁</translation>
    </message>
    <message>
        <source>Edge Mask</source>
        <translation>边缘遮罩</translation>
    </message>
    <message>
        <source>Edge Edgexposure Dosage</source>
        <translation>边缘曝光剂量</translation>
    </message>
    <message>
        <source>Preferences Editor</source>
        <translation>偏好编辑器</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>标题</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Please select a resin first.</source>
        <translation>请先选择树脂。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
</context>
<context>
    <name>KivoSliceSegmentRules</name>
    <message>
        <source>The layer thickness %1 mm lies outside %2 to %3 mm.</source>
        <translation>层厚 %1 mm 不在 %2 到 %3 mm 之间。</translation>
    </message>
    <message>
        <source>The exposure time %1 s is below %2 s.</source>
        <translation>曝光时间 %1 秒低于 %2 秒。</translation>
    </message>
    <message>
        <source>A pixel shrink or flicker value is not a finite number.</source>
        <translation>像素收缩或闪烁值不是有限数。</translation>
    </message>
    <message>
        <source>Its range %1 to %2 lies outside the model&apos;s height (0 to 1).</source>
        <translation>其范围 %1 到 %2 超出模型高度（0 到 1）。</translation>
    </message>
    <message>
        <source>Its lower end %1 lies above its upper end %2.</source>
        <translation>其下端 %1 高于上端 %2。</translation>
    </message>
    <message>
        <source>Layer segment %1: %2</source>
        <translation>层段 %1：%2</translation>
    </message>
    <message>
        <source>Layer segment %1, from %2 mm to %3 mm, is thinner than a job package can describe: its ends are written in steps of %4 mm (0.001 of the model&apos;s height) and both become %5 mm, so it would get no layer. Join it to a neighbouring segment or make it higher.</source>
        <translation>第 %1 层段（%2 mm 至 %3 mm）薄于任务包所能描述的厚度：其两端以 %4 mm（模型高度的 0.001）为步长写入，都变为 %5 mm，因此不会有任何层。请将其合并到相邻层段，或增加其高度。</translation>
    </message>
    <message>
        <source>Layer segment %1, from %2 mm to %3 mm, gets no layer: the layers below it already reach %4 mm. Join it to a neighbouring segment or make it higher.</source>
        <translation>第 %1 层段（%2 mm 至 %3 mm）没有任何层：其下方的层已到达 %4 mm。请将其合并到相邻层段，或增加其高度。</translation>
    </message>
    <message>
        <source>%1 layer segments are more than the %2 a job can hold.</source>
        <translation>%1 个层段超过了任务可容纳的 %2 个。</translation>
    </message>
    <message>
        <source>It ends at %1, below the end %2 of the segment under it.</source>
        <translation>其终点 %1 低于下方层段的终点 %2。</translation>
    </message>
    <message>
        <source>The height of the models (%1 mm) is not a finite number.</source>
        <translation>模型高度（%1 mm）不是有限数。</translation>
    </message>
    <message>
        <source>The models are %1 mm high, more than %2 mm.</source>
        <translation>模型高 %1 mm，超过 %2 mm。</translation>
    </message>
    <message>
        <source>The layer segments give more than %1 layers over %2 mm.</source>
        <translation>层段在 %2 mm 内产生超过 %1 层。</translation>
    </message>
</context>
<context>
    <name>KivoSliceView</name>
    <message>
        <source>%1 to %2</source>
        <translation>%1 至 %2</translation>
    </message>
    <message>
        <source>Slice Viewer</source>
        <translation>切片预览</translation>
    </message>
    <message>
        <source>2D</source>
        <translation>2D</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>Open Slice Error</source>
        <translation>打开切片错误</translation>
    </message>
    <message>
        <source>Slice is not exit or it is been used by other applications.</source>
        <translation>切片文件不存在或正被其他程序使用。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Thickness:          </source>
        <translation>层厚：          </translation>
    </message>
    <message>
        <source>Exposure Time:   </source>
        <translation>曝光时间：   </translation>
    </message>
    <message>
        <source>Cool Down Time: </source>
        <translation>冷却时间： </translation>
    </message>
    <message>
        <source>Motor Speed:       </source>
        <translation>电机速度：       </translation>
    </message>
    <message>
        <source>Rise Height:         </source>
        <translation>抬升高度：         </translation>
    </message>
    <message>
        <source>3D</source>
        <translation>3D</translation>
    </message>
</context>
<context>
    <name>KivoSliceWoker</name>
    <message>
        <source>%1 × %2 × %3 mm</source>
        <translation>%1 × %2 × %3 mm</translation>
    </message>
    <message>
        <source>The model %1, %2, lights no pixel on any layer: its sections are smaller than the printer&apos;s pixels of %3 mm, so the job would print nothing of it. Scale it up (a model saved in metres comes in at a thousandth of its size) or remove it before slicing.</source>
        <translation>模型 %1（%2）在任何层上都不点亮像素：其截面小于打印机 %3 mm 的像素，因此该任务不会打印出它的任何部分。请将其放大（以米为单位保存的模型导入后只有原尺寸的千分之一）或在切片前将其移除。</translation>
    </message>
    <message>
        <source>No layer of this job lights a pixel of the printer&apos;s screen, so it would print nothing. Make the models larger or lower the layers&apos; pixel shrink before slicing.</source>
        <translation>此任务没有任何层点亮打印机屏幕的像素，因此不会打印任何东西。请在切片前放大模型或减小层的像素收缩。</translation>
    </message>
    <message>
        <source>All its corners lie at one height, so no layer can cut it. Give it a height or remove it before slicing.</source>
        <translation>它的所有角点都在同一高度，没有任何层能切到它。请在切片前给它一个高度或将其移除。</translation>
    </message>
    <message>
        <source>The model %1 has no thickness. %2</source>
        <translation>模型 %1 没有厚度。%2</translation>
    </message>
    <message>
        <source>The models %1 have no thickness. %2</source>
        <translation>模型 %1 没有厚度。%2</translation>
    </message>
    <message>
        <source>number %1</source>
        <translation>第 %1 个</translation>
    </message>
    <message>
        <source>Preprocessing: </source>
        <translation>预处理：</translation>
    </message>
    <message>
        <source>Slicing: </source>
        <translation>切片：</translation>
    </message>
    <message>
        <source>The job file %1 could not be created: %2</source>
        <translation>无法创建切片文件 %1：%2</translation>
    </message>
    <message>
        <source>The job file %1 could not be written: %2</source>
        <translation>无法写入切片文件 %1：%2</translation>
    </message>
    <message>
        <source>Exporting Slice: </source>
        <translation>导出切片：</translation>
    </message>
    <message>
        <source>Slicing failed: %1</source>
        <translation>切片失败：%1</translation>
    </message>
    <message>
        <source>No job package writer is installed; the job package %1 cannot be written.</source>
        <translation>未安装任务包写入器，无法写入任务包 %1。</translation>
    </message>
    <message>
        <source>The model %1 is open at %2 mm: on every layer the open ends of its outline can be paired in more than one way or close onto nothing, so no layer closes and the job would print nothing of it. Repair the model before slicing it.</source>
        <translation>模型 %1 在 %2 mm 处是开放的：在每一层上，其轮廓的开放端都可以有不止一种配对方式，或闭合后不包围任何区域，因此没有任何层能闭合，作业不会打印出它的任何部分。请先修复模型再切片。</translation>
    </message>
    <message>
        <source>Layers left open, their outline&apos;s open ends pairing more than one way or closing onto nothing: %1</source>
        <translation>保持开放的层（其轮廓的开放端有不止一种配对方式，或闭合后不包围任何区域）：%1</translation>
    </message>
    <message>
        <source>Layers closed by a straight chord across a hole in the model, where the hole&apos;s rim is not flat and the chord only guesses at the missing surface: %1</source>
        <translation>以一条直弦跨过模型上的孔而闭合的层（孔的边缘不平整，这条弦只是对缺失表面的推测）：%1</translation>
    </message>
    <message>
        <source> and %1 more</source>
        <translation> 以及另外 %1 个</translation>
    </message>
    <message>
        <source>Layers with nothing to print below the models&apos; top: %1</source>
        <translation>模型顶部以下没有可打印内容的层：%1</translation>
    </message>
    <message>
        <source>the layers start at %1 mm, at or above their end at %2 mm</source>
        <translation>各层从 %1 mm 开始，不低于其终点 %2 mm</translation>
    </message>
    <message>
        <source>the nearest layer is cut at %1 mm</source>
        <translation>最近的层在 %1 mm 处切割</translation>
    </message>
    <message>
        <source>The model %1, %2 mm thick from %3 to %4 mm, lies between two layers: no layer cuts it (%5). Make it thicker than half a layer, choose thinner layers, or remove it before slicing.</source>
        <translation>模型 %1 厚 %2 mm（从 %3 到 %4 mm），位于两层之间：没有任何层切到它（%5）。请使其厚于半层、选择更薄的层，或在切片前将其移除。</translation>
    </message>
</context>
<context>
    <name>KivoStore::Impl</name>
    <message>
        <source>Unable to connect to the server . Please check your network connection and try again.</source>
        <translation>无法连接到服务器。请检查您的网络连接后重试。</translation>
    </message>
    <message>
        <source>The service does not offer this (HTTP %1).</source>
        <translation>该服务不提供此功能（HTTP %1）。</translation>
    </message>
    <message>
        <source>The service answered with an error (HTTP %1).</source>
        <translation>服务返回了错误（HTTP %1）。</translation>
    </message>
</context>
<context>
    <name>KivoStore::JsonParse</name>
    <message>
        <source>Cannot connect to Paypal website, please check your network connection and try again.</source>
        <translation>无法连接 Paypal 网站，请检查网络连接后重试。</translation>
    </message>
    <message>
        <source>Your purchase was successful.</source>
        <translation>购买成功。</translation>
    </message>
    <message>
        <source>Your payment failed. Please try again.</source>
        <translation>支付失败，请重试。</translation>
    </message>
</context>
<context>
    <name>KivoSupportParam</name>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>90%</source>
        <translation>90%</translation>
    </message>
    <message>
        <source>80%</source>
        <translation>80%</translation>
    </message>
    <message>
        <source>70%</source>
        <translation>70%</translation>
    </message>
    <message>
        <source>60%</source>
        <translation>60%</translation>
    </message>
    <message>
        <source>50%</source>
        <translation>50%</translation>
    </message>
</context>
<context>
    <name>KivoSupportSettings</name>
    <message>
        <source>The %1 must be from %2 to %3.</source>
        <translation>%1必须在%2到%3之间。</translation>
    </message>
    <message>
        <source>support spacing</source>
        <translation>支撑间距</translation>
    </message>
    <message>
        <source>touch point radius</source>
        <translation>触点半径</translation>
    </message>
    <message>
        <source>head length</source>
        <translation>头部长度</translation>
    </message>
    <message>
        <source>body radius</source>
        <translation>支撑半径</translation>
    </message>
    <message>
        <source>touch to head ratio</source>
        <translation>触点与头部比例</translation>
    </message>
    <message>
        <source>tilt angle</source>
        <translation>倾斜角度</translation>
    </message>
    <message>
        <source>base thickness</source>
        <translation>底座厚度</translation>
    </message>
    <message>
        <source>The support pattern is unknown.</source>
        <translation>支撑样式未知。</translation>
    </message>
    <message>
        <source>The support shape is unknown.</source>
        <translation>支撑形状未知。</translation>
    </message>
    <message>
        <source>The base type is unknown.</source>
        <translation>底座类型未知。</translation>
    </message>
</context>
<context>
    <name>KivoTaskReport</name>
    <message>
        <source>Task Name:</source>
        <translation>任务名称：</translation>
    </message>
    <message>
        <source>Producted:</source>
        <translation>生成时间：</translation>
    </message>
    <message>
        <source>Printer Type:</source>
        <translation>打印机型号：</translation>
    </message>
    <message>
        <source>Printer SN:</source>
        <translation>打印机序列号：</translation>
    </message>
    <message>
        <source>Volume:</source>
        <translation>体积：</translation>
    </message>
    <message>
        <source>Layers:</source>
        <translation>层数：</translation>
    </message>
    <message>
        <source>Printer Time:</source>
        <translation>打印时间：</translation>
    </message>
    <message>
        <source>Models on Tray:</source>
        <translation>托盘上的模型：</translation>
    </message>
</context>
<context>
    <name>KivoThicknessConfigWidget</name>
    <message>
        <source>Resin Type:</source>
        <translation>树脂类型：</translation>
    </message>
    <message>
        <source>Preference:</source>
        <translation>偏好设置：</translation>
    </message>
    <message>
        <source>Thickness:</source>
        <translation>层厚：</translation>
    </message>
    <message>
        <source>Exposure Time:</source>
        <translation>曝光时间：</translation>
    </message>
    <message>
        <source>Cool Down Time:</source>
        <translation>冷却时间：</translation>
    </message>
    <message>
        <source>Refer to the help of Flickering Settings</source>
        <translation>参阅闪烁设置帮助</translation>
    </message>
    <message>
        <source>Edge Flickering:</source>
        <translation>边缘闪烁：</translation>
    </message>
    <message>
        <source>&lt;&lt; Advanced</source>
        <translation>&lt;&lt; 高级</translation>
    </message>
    <message>
        <source>Refer to the help of printing parameters settings</source>
        <translation>参阅打印参数设置帮助</translation>
    </message>
    <message>
        <source>Refer to the help of Shrink Settings</source>
        <translation>参阅收缩设置帮助</translation>
    </message>
    <message>
        <source>Shrink:</source>
        <translation>收缩：</translation>
    </message>
    <message>
        <source>Motor Speed:</source>
        <translation>电机速度：</translation>
    </message>
    <message>
        <source>Rise Height:</source>
        <translation>抬升高度：</translation>
    </message>
    <message>
        <source>LED Power:</source>
        <translation>LED 功率：</translation>
    </message>
    <message>
        <source>Infill:</source>
        <translation>填充：</translation>
    </message>
    <message>
        <source>RVM mode requirements and model design specification</source>
        <translation>RVM 模式要求与模型设计规范</translation>
    </message>
    <message>
        <source>RVM:</source>
        <translation>RVM：</translation>
    </message>
    <message>
        <source>Pause:</source>
        <translation>暂停：</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>High</source>
        <translation>高</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>中</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>低</translation>
    </message>
    <message>
        <source>&gt;&gt; Advanced</source>
        <translation>&gt;&gt; 高级</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>First three layers</source>
        <translation>前三层</translation>
    </message>
    <message>
        <source>Other layers</source>
        <translation>其余各层</translation>
    </message>
    <message>
        <source>%1 to %2 s</source>
        <translation>%1 至 %2 s</translation>
    </message>
    <message>
        <source>%1 to %2 mm in steps of %3 mm</source>
        <translation>%1 至 %2 mm，步长 %3 mm</translation>
    </message>
    <message>
        <source>%1 to %2 mm</source>
        <translation>%1 至 %2 mm</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <translation>%1 至 %2</translation>
    </message>
</context>
<context>
    <name>KivoTitleWidget</name>
    <message>
        <source>Log In</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>菜单</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Store</source>
        <translation>商店</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>模型库</translation>
    </message>
    <message>
        <source>Control</source>
        <translation>控制</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>About Kivo</source>
        <translation>关于 Kivo</translation>
    </message>
    <message>
        <source>Keyboard Shortcuts</source>
        <translation>键盘快捷键</translation>
    </message>
    <message>
        <source>Online Help</source>
        <translation>在线帮助</translation>
    </message>
    <message>
        <source>What&apos;s New?</source>
        <translation>新功能</translation>
    </message>
    <message>
        <source>Releases Notes</source>
        <translation>版本说明</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Unknown printer: %1.</source>
        <translation>未知的打印机：%1。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Log Out</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>Are you sure to log out ?</source>
        <translation>确定要退出登录吗？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
</context>
<context>
    <name>KivoUpLoadWin</name>
    <message>
        <source>Upload</source>
        <translation>上传</translation>
    </message>
    <message>
        <source>Select a category</source>
        <translation>选择类别</translation>
    </message>
    <message>
        <source>Model Name</source>
        <translation>模型名称</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>类别</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>描述</translation>
    </message>
    <message>
        <source>License Fee</source>
        <translation>授权费用</translation>
    </message>
    <message>
        <source>Make sure to read the guideline of the community before uploading</source>
        <translation>上传前请确认已阅读社区准则</translation>
    </message>
    <message>
        <source>Failed to prepare the model files.</source>
        <translation>准备模型文件失败。</translation>
    </message>
    <message>
        <source>Uploading model</source>
        <translation>正在上传模型</translation>
    </message>
    <message>
        <source>Uploading</source>
        <translation>正在上传</translation>
    </message>
    <message>
        <source>Uploading:</source>
        <translation>正在上传:</translation>
    </message>
    <message>
        <source>Upload Canceled</source>
        <translation>上传已取消</translation>
    </message>
    <message>
        <source>Upload Failed</source>
        <translation>上传失败</translation>
    </message>
    <message>
        <source>Upload Error</source>
        <translation>上传错误</translation>
    </message>
    <message>
        <source>Failed to connect to the server. Please check your network connection and try again.</source>
        <translation>无法连接服务器。请检查网络连接后重试。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Slice uploaded successfully.</source>
        <translation>切片上传成功。</translation>
    </message>
    <message>
        <source>The number of images has exceeded the maximum(9).</source>
        <translation>图片数量已超过上限（9）。</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Image Files (*.png *.jpg *.bmp)</source>
        <translation>图片文件 (*.png *.jpg *.bmp)</translation>
    </message>
    <message>
        <source>%1 exceeds the maximum allowed size of 5MB.Please try again. </source>
        <translation>%1 超过了 5MB 的大小上限，请重试。 </translation>
    </message>
</context>
<context>
    <name>KivoUploadModelWin</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Model Name:</source>
        <translation>模型名称：</translation>
    </message>
    <message>
        <source>Category:</source>
        <translation>类别：</translation>
    </message>
    <message>
        <source>License:</source>
        <translation>许可：</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution</source>
        <translation>知识共享 - 署名</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Share Alike</source>
        <translation>知识共享 - 署名 - 相同方式共享</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - No Derivatives</source>
        <translation>知识共享 - 署名 - 禁止演绎</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial</source>
        <translation>知识共享 - 署名 - 非商业性使用</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial - share Alike</source>
        <translation>知识共享 - 署名 - 非商业性使用 - 相同方式共享</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial - No Derivatives</source>
        <translation>知识共享 - 署名 - 非商业性使用 - 禁止演绎</translation>
    </message>
    <message>
        <source>Creative Commons - Public Domain Dedication</source>
        <translation>知识共享 - 公共领域贡献</translation>
    </message>
    <message>
        <source>License Fee:  </source>
        <translation>授权费用：  </translation>
    </message>
    <message>
        <source>Free</source>
        <translation>免费</translation>
    </message>
    <message>
        <source>$</source>
        <translation>$</translation>
    </message>
    <message>
        <source>Summary:</source>
        <translation>简介：</translation>
    </message>
    <message>
        <source>Submit Guideline</source>
        <translation>提交准则</translation>
    </message>
    <message>
        <source>Make sure to read the guideline of the community before uploading</source>
        <translation>上传前请确认已阅读社区准则</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>上传</translation>
    </message>
</context>
<context>
    <name>KivoViewTrayIndicator</name>
    <message>
        <source>Column(Y)</source>
        <translation>列(Y)</translation>
    </message>
</context>
<context>
    <name>KivoVolumeReport</name>
    <message>
        <source>left</source>
        <translation>左侧</translation>
    </message>
    <message>
        <source>right</source>
        <translation>右侧</translation>
    </message>
    <message>
        <source>front</source>
        <translation>前侧</translation>
    </message>
    <message>
        <source>back</source>
        <translation>后侧</translation>
    </message>
    <message>
        <source>top</source>
        <translation>顶部</translation>
    </message>
    <message>
        <source>below the plate</source>
        <translation>平台下方</translation>
    </message>
    <message>
        <source>supports without a model</source>
        <translation>无模型的支撑</translation>
    </message>
    <message>
        <source>supports of %1</source>
        <translation>%1 的支撑</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1（%2）</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source>Outside the printable volume: %1.</source>
        <translation>超出可打印范围：%1。</translation>
    </message>
    <message>
        <source>; </source>
        <translation>；</translation>
    </message>
</context>
<context>
    <name>KivoWorldView</name>
    <message>
        <source>OpenGL Error</source>
        <translation>OpenGL 错误</translation>
    </message>
    <message>
        <source>OpenGL version too low to display the graph. OpenGL 2.1 or higher is required. Please upgrade graphical drivers.</source>
        <translation>OpenGL 版本过低，无法显示图形。需要 OpenGL 2.1 或更高版本。请升级显卡驱动程序。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>LibraryUI</name>
    <message>
        <source>Example Projects</source>
        <translation>示例项目</translation>
    </message>
    <message>
        <source>Natural Peel Mode</source>
        <translation>自然剥离模式</translation>
    </message>
    <message>
        <source>RVM Mode</source>
        <translation>RVM 模式</translation>
    </message>
    <message>
        <source>Purchased Prints</source>
        <translation>已购模型</translation>
    </message>
    <message>
        <source>History Prints</source>
        <translation>历史切片</translation>
    </message>
    <message>
        <source>Local Prints</source>
        <translation>本地切片</translation>
    </message>
    <message>
        <source>Convert SLC to Slice</source>
        <translation>SLC 转换为切片</translation>
    </message>
    <message>
        <source>Uploaded Prints</source>
        <translation>已上传模型</translation>
    </message>
    <message>
        <source>Passed</source>
        <translation>已通过</translation>
    </message>
    <message>
        <source>Rejected</source>
        <translation>已拒绝</translation>
    </message>
    <message>
        <source>Waiting For Review</source>
        <translation>等待审核</translation>
    </message>
    <message>
        <source>Under Review</source>
        <translation>审核中</translation>
    </message>
    <message>
        <source>Revision Needed</source>
        <translation>需要修改</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Download/Print</source>
        <translation>下载/打印</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>时间</translation>
    </message>
    <message>
        <source>Printer</source>
        <translation>打印机</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>作者</translation>
    </message>
    <message>
        <source>Operate</source>
        <translation>操作</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>转换</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>大小</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>打印</translation>
    </message>
    <message>
        <source>Directe to Local Directory</source>
        <translation>选择本地文件夹</translation>
    </message>
    <message>
        <source>information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please directe to the folder where the custom slices are stored.</source>
        <translation>请选择存放切片文件的文件夹。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Double-Click to Open</source>
        <translation>双击打开</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>The current scene file supports RVM mode, please select a RVM printer type and try again.</source>
        <translation>当前场景文件适用于 RVM 模式，请选择支持 RVM 的打印机型号后重试。</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Failed to rename slice file.</source>
        <translation>切片文件重命名失败。</translation>
    </message>
    <message>
        <source>Open Slice Error</source>
        <translation>打开切片错误</translation>
    </message>
    <message>
        <source>No slice in current file.</source>
        <translation>当前文件中没有切片。</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>Please select a printer first.</source>
        <translation>请先选择打印机。</translation>
    </message>
    <message>
        <source>The selected printer is %1,but the selected type is %2</source>
        <translation>所选打印机为 %1，但所选机型为 %2</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>预览</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>Select Folder</source>
        <translation>选择文件夹</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>重新加载</translation>
    </message>
    <message>
        <source>Reminder</source>
        <translation>提醒</translation>
    </message>
    <message>
        <source>The online model could not be printed by </source>
        <translation>该在线模型无法用以下机型打印：</translation>
    </message>
    <message>
        <source>License</source>
        <translation>许可</translation>
    </message>
    <message>
        <source>Request Error</source>
        <translation>请求错误</translation>
    </message>
    <message>
        <source>Failed to connect to the server. Please check the connection and try again.</source>
        <translation>无法连接服务器，请检查网络连接后重试。</translation>
    </message>
    <message>
        <source>Slice file is downloading. Please try again later.</source>
        <translation>切片文件正在下载，请稍后再试。</translation>
    </message>
    <message>
        <source>Please directe to the folder where the SLC files are stored.</source>
        <translation>请选择存放 SLC 文件的文件夹。</translation>
    </message>
    <message>
        <source>Failed to delete this item. Please try again.</source>
        <translation>删除失败，请重试。</translation>
    </message>
    <message>
        <source>Model is deleted successfully!</source>
        <translation>模型已成功删除！</translation>
    </message>
    <message>
        <source>Model is failed to delete, please try again!</source>
        <translation>模型删除失败，请重试！</translation>
    </message>
    <message>
        <source>Free models cannot be deleted within 90 days.</source>
        <translation>免费模型在 90 天内不能删除。</translation>
    </message>
    <message>
        <source>Model Details</source>
        <translation>模型详情</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>编辑</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Are you sure you want to delete this item?</source>
        <translation>确定要删除此项吗？</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>View</source>
        <translation>查看</translation>
    </message>
</context>
<context>
    <name>LicenseShowUI</name>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution</source>
        <translation>知识共享 - 署名</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Share Alike</source>
        <translation>知识共享 - 署名 - 相同方式共享</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - No Derivatives</source>
        <translation>知识共享 - 署名 - 禁止演绎</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial</source>
        <translation>知识共享 - 署名 - 非商业性使用</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial - share Alike</source>
        <translation>知识共享 - 署名 - 非商业性使用 - 相同方式共享</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial - No Derivatives</source>
        <translation>知识共享 - 署名 - 非商业性使用 - 禁止演绎</translation>
    </message>
    <message>
        <source>Creative Commons - Public Domain Dedication</source>
        <translation>知识共享 - 公共领域贡献</translation>
    </message>
    <message>
        <source>AGREE &amp;&amp; DOWNLOAD</source>
        <translation>同意并下载</translation>
    </message>
    <message>
        <source>This production is licensed under the </source>
        <translation>本作品采用 </translation>
    </message>
    <message>
        <source>license</source>
        <translation>许可协议</translation>
    </message>
</context>
<context>
    <name>ModelDetailWidget</name>
    <message>
        <source>Creative Commons - Attribution</source>
        <translation>知识共享 - 署名</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Share Alike</source>
        <translation>知识共享 - 署名 - 相同方式共享</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - No Derivatives</source>
        <translation>知识共享 - 署名 - 禁止演绎</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial</source>
        <translation>知识共享 - 署名 - 非商业性使用</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial - share Alike</source>
        <translation>知识共享 - 署名 - 非商业性使用 - 相同方式共享</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial - No Derivatives</source>
        <translation>知识共享 - 署名 - 非商业性使用 - 禁止演绎</translation>
    </message>
    <message>
        <source>Creative Commons - Public Domain Dedication</source>
        <translation>知识共享 - 公共领域贡献</translation>
    </message>
    <message>
        <source>&lt;</source>
        <translation>&lt;</translation>
    </message>
    <message>
        <source>&gt;</source>
        <translation>&gt;</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>价格</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>简介</translation>
    </message>
    <message>
        <source>Print Information</source>
        <translation>打印信息</translation>
    </message>
    <message>
        <source>Printer Type:</source>
        <translation>打印机类型：</translation>
    </message>
    <message>
        <source>Resin Type:</source>
        <translation>树脂类型：</translation>
    </message>
    <message>
        <source>Resin Consumption:</source>
        <translation>树脂用量：</translation>
    </message>
    <message>
        <source>Dimension(W*D*H):</source>
        <translation>尺寸(宽*深*高)：</translation>
    </message>
    <message>
        <source>Print Time:</source>
        <translation>打印时间：</translation>
    </message>
    <message>
        <source>License</source>
        <translation>许可</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>添加</translation>
    </message>
    <message>
        <source>No Comments</source>
        <translation>暂无评论</translation>
    </message>
    <message>
        <source>(%1)</source>
        <translation>(%1)</translation>
    </message>
    <message>
        <source>FREE</source>
        <translation>免费</translation>
    </message>
    <message>
        <source>$%1</source>
        <translation>$%1</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>%1mL</source>
        <translation>%1mL</translation>
    </message>
    <message>
        <source>%1*%2*%3mm</source>
        <translation>%1*%2*%3mm</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>This production is licensed under the </source>
        <translation>本作品采用 </translation>
    </message>
    <message>
        <source>license</source>
        <translation>许可协议</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>评论</translation>
    </message>
</context>
<context>
    <name>ModelView</name>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Please select at least one item. </source>
        <translation>请至少选择一项。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Your payment failed. Please try again.</source>
        <translation>支付失败，请重试。</translation>
    </message>
    <message>
        <source>Cannot Connect to Paypal. Please check your network connection and try again.</source>
        <translation>无法连接到 PayPal，请检查网络连接后重试。</translation>
    </message>
</context>
<context>
    <name>PageWidget</name>
    <message>
        <source>%1 to %2</source>
        <translation>%1 至 %2</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>/</source>
        <translation>/</translation>
    </message>
    <message>
        <source>%1</source>
        <translation>%1</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Invalid page number,please try again.</source>
        <translation>页码无效，请重试。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>PaymentModeSelectWidget</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Payment Mode</source>
        <translation>支付方式</translation>
    </message>
    <message>
        <source> Paypal</source>
        <translation> PayPal</translation>
    </message>
    <message>
        <source>Need Pay for: $ </source>
        <translation>需支付：$ </translation>
    </message>
    <message>
        <source>balance ($ </source>
        <translation>余额 ($ </translation>
    </message>
    <message>
        <source>Payment</source>
        <translation>支付</translation>
    </message>
    <message>
        <source>Paypal </source>
        <translation>PayPal </translation>
    </message>
    <message>
        <source>pay $ </source>
        <translation>支付 $ </translation>
    </message>
    <message>
        <source>Balance </source>
        <translation>余额 </translation>
    </message>
</context>
<context>
    <name>PrinterUpdateObject</name>
    <message>
        <source>Firmware Upgrade Error</source>
        <translation>固件升级错误</translation>
    </message>
    <message>
        <source>The printer did not answer during the firmware upgrade. Please check the connection and try again.</source>
        <translation>固件升级期间打印机没有响应。请检查连接后重试。</translation>
    </message>
    <message>
        <source>Updating:</source>
        <translation>正在更新：</translation>
    </message>
    <message>
        <source>File Download</source>
        <translation>文件下载</translation>
    </message>
    <message>
        <source>An error has occurred during downloading. please try again.</source>
        <translation>下载过程中发生错误，请重试。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Firmware Download</source>
        <translation>固件下载</translation>
    </message>
    <message>
        <source>An error  has occurred during downloading. Please check your network connection and try again.</source>
        <translation>下载过程中发生错误，请检查网络连接后重试。</translation>
    </message>
</context>
<context>
    <name>PrinterWidget</name>
    <message>
        <source>Printer Alias:</source>
        <translation>打印机别名：</translation>
    </message>
    <message>
        <source>Double-click to edit</source>
        <translation>双击编辑</translation>
    </message>
    <message>
        <source>Printer S/N:</source>
        <translation>打印机序列号：</translation>
    </message>
    <message>
        <source>Firmware Version:</source>
        <translation>固件版本：</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>注胶</translation>
    </message>
    <message>
        <source>Redraw</source>
        <translation>回抽</translation>
    </message>
    <message>
        <source>Full Screen Clean</source>
        <translation>全屏清洁</translation>
    </message>
    <message>
        <source>Mix</source>
        <translation>搅拌</translation>
    </message>
    <message>
        <source>Show Logo</source>
        <translation>屏幕测试</translation>
    </message>
    <message>
        <source>Reset Z-axis Zero Position</source>
        <translation>重置Z轴零点</translation>
    </message>
    <message>
        <source>Z-axis Compensation</source>
        <translation>Z轴补偿</translation>
    </message>
    <message>
        <source>Calibration of Resin Level Sensor</source>
        <translation>树脂液位传感器校准</translation>
    </message>
    <message>
        <source>Enable Auto Pump</source>
        <translation>启用自动泵</translation>
    </message>
    <message>
        <source>Printer Settings</source>
        <translation>打印机设置</translation>
    </message>
    <message>
        <source>Pre-delivery Inspection</source>
        <translation>出厂检测</translation>
    </message>
    <message>
        <source>Print Log</source>
        <translation>打印日志</translation>
    </message>
    <message>
        <source>Cancel Job</source>
        <translation>取消任务</translation>
    </message>
    <message>
        <source>TASK NAME:</source>
        <translation>任务名称：</translation>
    </message>
    <message>
        <source>PRINTING LAYER:</source>
        <translation>打印层：</translation>
    </message>
    <message>
        <source>TIME TO COMPLETE:</source>
        <translation>剩余时间：</translation>
    </message>
    <message>
        <source>ESTIMATED TIME:</source>
        <translation>预计时间：</translation>
    </message>
    <message>
        <source>VOLUME:</source>
        <translation>体积：</translation>
    </message>
    <message>
        <source>RESIN LEVEL:</source>
        <translation>树脂液位：</translation>
    </message>
    <message>
        <source>LED TEMPERATURE:</source>
        <translation>LED温度：</translation>
    </message>
    <message>
        <source>CONNECTION TYPE:</source>
        <translation>连接方式：</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>未连接</translation>
    </message>
    <message>
        <source>WARNING:</source>
        <translation>警告：</translation>
    </message>
    <message>
        <source>LID OPEN!</source>
        <translation>盖子已打开！</translation>
    </message>
    <message>
        <source>Disable Auto Pump</source>
        <translation>关闭自动泵</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Tree</source>
        <translation>树状</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>单柱</translation>
    </message>
    <message>
        <source>Plus</source>
        <translation>十字形</translation>
    </message>
    <message>
        <source>Octagon</source>
        <translation>八边形</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>点状</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>线状</translation>
    </message>
    <message>
        <source>Triangular</source>
        <translation>三角形</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>全底座</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>普通</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>高级</translation>
    </message>
    <message>
        <source>Unable to parse the response: %1</source>
        <translation>无法解析响应：%1</translation>
    </message>
    <message>
        <source>Upgrade Available</source>
        <translation>有可用升级</translation>
    </message>
    <message>
        <source>Up To Date</source>
        <translation>已是最新</translation>
    </message>
    <message>
        <source>Wi-Fi Disconnected</source>
        <translation>Wi-Fi 未连接</translation>
    </message>
    <message>
        <source>Auto Arrange</source>
        <translation>自动排列</translation>
    </message>
    <message>
        <source>Cancel Arrange</source>
        <translation>取消排列</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>消息</translation>
    </message>
    <message>
        <source>Please check and make sure the resin tank is clean and in good condition before printing.</source>
        <translation>打印前请检查并确认料槽清洁完好。</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Cancel Job</source>
        <translation>取消任务</translation>
    </message>
    <message>
        <source>Retime LED Panel</source>
        <translation>重新计时 LED 面板</translation>
    </message>
    <message>
        <source>Retime LCD Screen</source>
        <translation>重新计时 LCD 屏幕</translation>
    </message>
    <message>
        <source>Retime Air Pump</source>
        <translation>重新计时气泵</translation>
    </message>
    <message>
        <source>Retime Water Pump</source>
        <translation>重新计时水泵</translation>
    </message>
    <message>
        <source>Retime Resin Pump Tube</source>
        <translation>重新计时树脂泵管</translation>
    </message>
</context>
<context>
    <name>QuestionMessage</name>
    <message>
        <source>Do you finish your bill?</source>
        <translation>您是否已完成付款？</translation>
    </message>
    <message>
        <source>Complete payment</source>
        <translation>已完成付款</translation>
    </message>
    <message>
        <source>Have problems</source>
        <translation>遇到问题</translation>
    </message>
</context>
<context>
    <name>RepairImpl</name>
    <message>
        <source>Model repair failed.Please repair it with Autodesk/Netfabb or Materialise/Magics, or other third party tools before further processing.</source>
        <translation>模型修复失败。请先使用 Autodesk/Netfabb、Materialise/Magics 或其他第三方工具修复后再继续处理。</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>ReviewDetailUI</name>
    <message>
        <source>Price</source>
        <translation>价格</translation>
    </message>
    <message>
        <source>Summary</source>
        <translation>简介</translation>
    </message>
    <message>
        <source>Print Information</source>
        <translation>打印信息</translation>
    </message>
    <message>
        <source>Printer Type:</source>
        <translation>打印机类型：</translation>
    </message>
    <message>
        <source>Resin Type:</source>
        <translation>树脂类型：</translation>
    </message>
    <message>
        <source>Resin Consumption:</source>
        <translation>树脂用量：</translation>
    </message>
    <message>
        <source>Dimension(W*D*H):</source>
        <translation>尺寸(宽*深*高)：</translation>
    </message>
    <message>
        <source>Print Time:</source>
        <translation>打印时间：</translation>
    </message>
    <message>
        <source>License</source>
        <translation>许可</translation>
    </message>
    <message>
        <source>Comments</source>
        <translation>评论</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution</source>
        <translation>知识共享 - 署名</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Share Alike</source>
        <translation>知识共享 - 署名 - 相同方式共享</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - No Derivatives</source>
        <translation>知识共享 - 署名 - 禁止演绎</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial</source>
        <translation>知识共享 - 署名 - 非商业性使用</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial - share Alike</source>
        <translation>知识共享 - 署名 - 非商业性使用 - 相同方式共享</translation>
    </message>
    <message>
        <source>Creative Commons - Attribution - Non-commercial - No Derivatives</source>
        <translation>知识共享 - 署名 - 非商业性使用 - 禁止演绎</translation>
    </message>
    <message>
        <source>Creative Commons - Public Domain Dedication</source>
        <translation>知识共享 - 公共领域贡献</translation>
    </message>
    <message>
        <source>This production is licensed under the </source>
        <translation>本作品采用 </translation>
    </message>
    <message>
        <source>license</source>
        <translation>许可协议</translation>
    </message>
</context>
<context>
    <name>RvmDialog</name>
    <message>
        <source>RVM Mode Requirements</source>
        <translation>RVM 模式要求</translation>
    </message>
    <message>
        <source>Suitable Models For RVM Printing</source>
        <translation>适合 RVM 打印的模型</translation>
    </message>
    <message>
        <source>Maximum Printing Height For Continuous Printing In The Same Spot</source>
        <translation>同一位置连续打印的最大高度</translation>
    </message>
    <message>
        <source>Maximum Joined Wall Thickness</source>
        <translation>最大连接壁厚</translation>
    </message>
    <message>
        <source>RVM mode can only be used when the following requirements are met:
1. A printer with RVM mode support is connected and selected in the interface, such as MORVO PLUS RVM.
2. RVM resin is loaded and the corresponding resin type is selected in the interface, such as kRVM ORANGE
3. A slice thickness supporting RVM mode is selected, such as 0.100mm.</source>
        <translation>只有满足以下条件时才能使用 RVM 模式：
1. 已连接并在界面中选择支持 RVM 模式的打印机，例如 MORVO PLUS RVM。
2. 已装入 RVM 树脂并在界面中选择对应的树脂类型，例如 kRVM ORANGE
3. 已选择支持 RVM 模式的切片层厚，例如 0.100mm。</translation>
    </message>
    <message>
        <source>Due to physical limitations, models with solid cross-sections cannot be printed with RVM mode. Fully enclosed shapes will also start producing problems past a certain height. Hollow objects with a vertical release slot are recommended. For models that require 100% infill, normal mode is recommended.</source>
        <translation>由于物理限制，实心截面的模型无法使用 RVM 模式打印。完全封闭的形状超过一定高度后也会出现问题。建议打印带有竖直泄料槽的空心物体。需要 100% 填充的模型建议使用普通模式。</translation>
    </message>
    <message>
        <source>To prevent overheating the separation film, printing on the same location on the build platform for over a 50mm height should be avoided. Always tilt by a small angle when printing long models and supports.</source>
        <translation>为防止离型膜过热，应避免在打印平台同一位置连续打印超过 50mm 的高度。打印较长的模型和支撑时请始终倾斜一个小角度。</translation>
    </message>
    <message>
        <source>Thicker walls require more time for resin to flow across underneath. A wall thickness over 2mm is not recommended.</source>
        <translation>较厚的壁需要更多时间让树脂从下方流过。不建议壁厚超过 2mm。</translation>
    </message>
    <message>
        <source>RVM Mode</source>
        <translation>RVM 模式</translation>
    </message>
</context>
<context>
    <name>SetPassWordDlg</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Join Wi-Fi Network</source>
        <translation>加入 Wi-Fi 网络</translation>
    </message>
    <message>
        <source>  Network Name(SSID):</source>
        <translation>  网络名称（SSID）：</translation>
    </message>
    <message>
        <source>  Password:</source>
        <translation>  密码：</translation>
    </message>
    <message>
        <source>Obtain an IP address automatically</source>
        <translation>自动获得 IP 地址</translation>
    </message>
    <message>
        <source>Use the following IP address</source>
        <translation>使用下面的 IP 地址</translation>
    </message>
    <message>
        <source>*Invalid</source>
        <translation>*无效</translation>
    </message>
    <message>
        <source>  IP address:</source>
        <translation>  IP 地址：</translation>
    </message>
    <message>
        <source>  Subnet mask:</source>
        <translation>  子网掩码：</translation>
    </message>
    <message>
        <source>  Default Gateway:</source>
        <translation>  默认网关：</translation>
    </message>
    <message>
        <source>  Preferred DNS Server:</source>
        <translation>  首选 DNS 服务器：</translation>
    </message>
    <message>
        <source>  Alternate DNS Server:</source>
        <translation>  备用 DNS 服务器：</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>加入</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>The combination of IP address and subnet mask is invalid. Please enter a valid combination of IP address and subnet mask.</source>
        <translation>IP 地址与子网掩码的组合无效，请输入有效的 IP 地址和子网掩码组合。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>SettingDialog</name>
    <message>
        <source>Printer Settings</source>
        <translation>打印机设置</translation>
    </message>
    <message>
        <source>setwifi</source>
        <translation>Wi-Fi</translation>
    </message>
    <message>
        <source>Fixed IP</source>
        <translation>固定 IP</translation>
    </message>
    <message>
        <source>update</source>
        <translation>更新</translation>
    </message>
    <message>
        <source>Remote Monitoring</source>
        <translation>远程监控</translation>
    </message>
    <message>
        <source>LED Panel</source>
        <translation>LED 面板</translation>
    </message>
    <message>
        <source>LCD Screen</source>
        <translation>LCD 屏幕</translation>
    </message>
    <message>
        <source>Air Pump</source>
        <translation>气泵</translation>
    </message>
    <message>
        <source>Water Pump</source>
        <translation>水泵</translation>
    </message>
    <message>
        <source>Resin Pump Tube</source>
        <translation>树脂泵管</translation>
    </message>
    <message>
        <source>Ethernet Connected</source>
        <translation>以太网已连接</translation>
    </message>
    <message>
        <source>Checking...</source>
        <translation>检查中...</translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation>未连接</translation>
    </message>
    <message>
        <source>Ethernet Disconnected</source>
        <translation>以太网未连接</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>The operation is not allowed in the current connection state.Please connect your printer with a USB cable and try again.</source>
        <translation>当前连接状态下不允许此操作。请使用 USB 线连接打印机后重试。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>No Wi-Fi networks found. Please try again later.</source>
        <translation>未找到 Wi-Fi 网络，请稍后重试。</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>连接中...</translation>
    </message>
    <message>
        <source>Configure Ethernet Connections</source>
        <translation>配置以太网连接</translation>
    </message>
    <message>
        <source>H of 5000H</source>
        <translation>H / 5000H</translation>
    </message>
    <message>
        <source>H of 500H</source>
        <translation>H / 500H</translation>
    </message>
    <message>
        <source>H of 300H</source>
        <translation>H / 300H</translation>
    </message>
    <message>
        <source>H of 200H</source>
        <translation>H / 200H</translation>
    </message>
    <message>
        <source>Uesed Time </source>
        <translation>已使用时间 </translation>
    </message>
    <message>
        <source>Are you sure you want to re-time the LED panel? 
Note: Please make sure you have replace the LED panel before re-time.</source>
        <translation>确定要重新计时 LED 面板吗？
注意：请确认已更换 LED 面板后再重新计时。</translation>
    </message>
    <message>
        <source>Are you sure you want to re-time the LCD Screen? 
Note: Please make sure you have replace the LCD Screen before re-time.</source>
        <translation>确定要重新计时 LCD 屏幕吗？
注意：请确认已更换 LCD 屏幕后再重新计时。</translation>
    </message>
    <message>
        <source>Are you sure you want to re-time the Air Pump? 
Note: Please make sure you have replace the Air Pump before re-time.</source>
        <translation>确定要重新计时气泵吗？
注意：请确认已更换气泵后再重新计时。</translation>
    </message>
    <message>
        <source>Are you sure you want to re-time the Water Pump? 
Note: Please make sure you have replace the Water Pump before re-time.</source>
        <translation>确定要重新计时水泵吗？
注意：请确认已更换水泵后再重新计时。</translation>
    </message>
    <message>
        <source>Are you sure you want to re-time the Resin Pump Tube? 
Note: Please make sure you have replace the Resin Pump Tube before re-time.</source>
        <translation>确定要重新计时树脂泵管吗？
注意：请确认已更换树脂泵管后再重新计时。</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
</context>
<context>
    <name>ShowModelDetailUI</name>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Add to Wishlist&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;加入心愿单&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Add to Cart&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;加入购物车&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>免费</translation>
    </message>
    <message>
        <source>$%1</source>
        <translation>$%1</translation>
    </message>
    <message>
        <source>Failed to remove items from shopping cart.Please check your network connection.</source>
        <translation>无法从购物车移除商品。请检查网络连接。</translation>
    </message>
</context>
<context>
    <name>StartPanelUI</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
</context>
<context>
    <name>StoreWidget</name>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>消息</translation>
    </message>
</context>
<context>
    <name>ThicknessEditDialog</name>
    <message>
        <source>%1 to %2 mm in steps of %3 mm</source>
        <translation>%1 至 %2 mm，步长 %3 mm</translation>
    </message>
    <message>
        <source>Layer Thickness Parameters</source>
        <translation>层厚参数</translation>
    </message>
    <message>
        <source>Thickness:</source>
        <translation>层厚：</translation>
    </message>
    <message>
        <source>Exposure Time(First Three):</source>
        <translation>曝光时间(前三层)：</translation>
    </message>
    <message>
        <source>Exposure Time(Others):</source>
        <translation>曝光时间(其他层)：</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Layer Thickness is Null or empty. Please try again.</source>
        <translation>层厚为空，请重试。</translation>
    </message>
    <message>
        <source>Please enter a valid Layer Thickness.</source>
        <translation>请输入有效的层厚。</translation>
    </message>
    <message>
        <source>Layer Thickness already exists. Please enter a different Layer Thickness.</source>
        <translation>层厚已存在，请输入其他层厚。</translation>
    </message>
</context>
<context>
    <name>TitleUI</name>
    <message>
        <source>%1 to %2</source>
        <translation>%1 至 %2</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
    <message>
        <source>Printer Type</source>
        <translation>打印机类型</translation>
    </message>
    <message>
        <source>Category</source>
        <translation>类别</translation>
    </message>
    <message>
        <source>Sort By</source>
        <translation>排序方式</translation>
    </message>
    <message>
        <source>sort by</source>
        <translation>排序方式</translation>
    </message>
    <message>
        <source>$</source>
        <translation>$</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Payment</source>
        <translation>支付</translation>
    </message>
    <message>
        <source>My Wishlist</source>
        <translation>我的心愿单</translation>
    </message>
    <message>
        <source>My Cart</source>
        <translation>我的购物车</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Please input a valid value .</source>
        <translation>请输入有效值。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>ALL</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>ART</source>
        <translation>艺术</translation>
    </message>
    <message>
        <source>FASHION</source>
        <translation>时尚</translation>
    </message>
    <message>
        <source>GADGETS</source>
        <translation>小工具</translation>
    </message>
    <message>
        <source>HOBBY</source>
        <translation>爱好</translation>
    </message>
    <message>
        <source>HOUSEHOLD</source>
        <translation>家居</translation>
    </message>
    <message>
        <source>LEARNING</source>
        <translation>学习</translation>
    </message>
    <message>
        <source>MODELS</source>
        <translation>模型</translation>
    </message>
    <message>
        <source>TOOLS</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>TOYS&amp;GAMES</source>
        <translation>玩具与游戏</translation>
    </message>
    <message>
        <source>Newest</source>
        <translation>最新</translation>
    </message>
    <message>
        <source>Popular</source>
        <translation>热门</translation>
    </message>
    <message>
        <source>Best Rated</source>
        <translation>评分最高</translation>
    </message>
    <message>
        <source>Price</source>
        <translation>价格</translation>
    </message>
</context>
<context>
    <name>UploadModelStateUI</name>
    <message>
        <source>Passed</source>
        <translation>已通过</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>已拒绝</translation>
    </message>
    <message>
        <source>Waiting For Review</source>
        <translation>等待审核</translation>
    </message>
    <message>
        <source>Under Review</source>
        <translation>审核中</translation>
    </message>
    <message>
        <source>Revision Needed</source>
        <translation>需要修改</translation>
    </message>
</context>
<context>
    <name>WebView</name>
    <message>
        <source>Form</source>
        <translation>窗体</translation>
    </message>
    <message>
        <source>Payment</source>
        <translation>支付</translation>
    </message>
</context>
<context>
    <name>WifiItemWidget</name>
    <message>
        <source>WifiItemWidget</source>
        <translation>WifiItemWidget</translation>
    </message>
</context>
<context>
    <name>convertButtonWidget</name>
    <message>
        <source>Convert</source>
        <translation>转换</translation>
    </message>
    <message>
        <source>Failed to open %1.</source>
        <translation>无法打开 %1。</translation>
    </message>
    <message>
        <source>Failed to write %1.</source>
        <translation>无法写入 %1。</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Failed to convert %1: %2</source>
        <translation>转换 %1 失败：%2</translation>
    </message>
</context>
<context>
    <name>convertFileParamWidget</name>
    <message>
        <source>Convert Setting</source>
        <translation>转换设置</translation>
    </message>
    <message>
        <source>Convert Settings</source>
        <translation>转换设置</translation>
    </message>
    <message>
        <source>Resin Type</source>
        <translation>树脂类型</translation>
    </message>
    <message>
        <source>Output Folder</source>
        <translation>输出文件夹</translation>
    </message>
    <message>
        <source>Change Output Folder</source>
        <translation>更改输出文件夹</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>打开文件夹</translation>
    </message>
</context>
<context>
    <name>general</name>
    <message>
        <source>The file &apos;%1&apos; already exists</source>
        <translation>文件“%1”已存在</translation>
    </message>
    <message>
        <source>Do you want to replace the existing file?</source>
        <translation>是否替换现有文件？</translation>
    </message>
</context>
<context>
    <name>kivoInputTime</name>
    <message>
        <source>%1 to %2 s</source>
        <translation>%1 至 %2 s</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>时间：</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
</context>
<context>
    <name>kivofineadjustzdialog</name>
    <message>
        <source>%1 to %2 mm</source>
        <translation>%1 至 %2 mm</translation>
    </message>
    <message>
        <source>Z-axis Compensation</source>
        <translation>Z轴补偿</translation>
    </message>
    <message>
        <source>Micro-adjustment Value</source>
        <translation>微调值</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <source>No Printer Error</source>
        <translation>未找到打印机</translation>
    </message>
    <message>
        <source> The printer </source>
        <translation> 打印机 </translation>
    </message>
    <message>
        <source> could not be detected.</source>
        <translation> 未能检测到。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Value cannot be null or empty.</source>
        <translation>数值不能为空。</translation>
    </message>
</context>
</TS>
